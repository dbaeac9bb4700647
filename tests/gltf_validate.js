// node gltf_validate.js VALIDATOR_DIR FILE.glb
// Runs the Khronos glTF validator on FILE.glb and prints one line of counts
// from its report, then one line per message; exit status 0 when it ran.
const fs = require('fs');
const validator = require(process.argv[2]);
const bytes = new Uint8Array(fs.readFileSync(process.argv[3]));
validator.validateBytes(bytes, {maxIssues: 1000}).then((report) => {
  const i = report.issues, info = report.info;
  console.log(`errors=${i.numErrors} warnings=${i.numWarnings} infos=${i.numInfos} ` +
              `vertices=${info.totalVertexCount} triangles=${info.totalTriangleCount} ` +
              `drawcalls=${info.drawCallCount} materials=${info.materialCount} ` +
              `animations=${info.animationCount} morph=${info.hasMorphTargets}`);
  for (const m of i.messages) console.log(`${m.severity} ${m.code} ${m.pointer || ''} ${m.message}`);
}).catch((e) => {
  console.error(String(e));
  process.exit(2);
});
