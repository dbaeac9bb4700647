// node gltf_probe.js FILE.glb
// Reads a glb as any viewer would and prints what it shows, one line each:
// "pose NAME<tab>x y z x y z ..." for the base mesh and for base + each morph
// target of the first mesh, then "keys T:I T:I ..." (time, and the target
// at full weight) for each animation sampler.
const fs = require('fs');
const b = fs.readFileSync(process.argv[2]);
const jsonLength = b.readUInt32LE(12);
const gltf = JSON.parse(b.toString('utf8', 20, 20 + jsonLength));
const bin = b.subarray(20 + jsonLength + 8);
function floats(index) {
  const a = gltf.accessors[index], v = gltf.bufferViews[a.bufferView];
  const n = a.count * {SCALAR: 1, VEC3: 3}[a.type];
  const out = [];
  for (let i = 0; i < n; ++i) out.push(bin.readFloatLE((v.byteOffset || 0) + (a.byteOffset || 0) + 4 * i));
  return out;
}
const mesh = gltf.meshes[0], prim = mesh.primitives[0];
const base = floats(prim.attributes.POSITION);
console.log('pose base\t' + base.join(' '));
const names = (mesh.extras || {}).targetNames || [];
(prim.targets || []).forEach((t, k) => {
  const offsets = floats(t.POSITION);
  console.log(`pose ${names[k]}\t` + base.map((v, i) => Math.fround(v + offsets[i])).join(' '));
});
for (const anim of gltf.animations || [])
  for (const s of anim.samplers) {
    const times = floats(s.input), weights = floats(s.output), n = weights.length / times.length;
    console.log('keys ' + times.map((t, k) => `${t}:${weights.slice(k * n, (k + 1) * n).indexOf(1)}`).join(' '));
  }
