// node three_play.js THREE_DIR FILE.glb CLIP T
// Loads FILE.glb with three.js's own GLTFLoader (Debian's libjs-three in
// THREE_DIR), plays the clip CLIP with an AnimationMixer to T seconds and
// prints what three.js's skinning makes of it: "bone NAME" for each bone of
// the skin, then "V x y z" per vertex of the first skinned mesh (glTF axes,
// metres).
const fs = require('fs');
const vm = require('vm');
const [dir, file, clipName, time] = process.argv.slice(2);
global.THREE = require(dir + '/three.js');
vm.runInThisContext(fs.readFileSync(dir + '/examples/js/loaders/GLTFLoader.js', 'utf8'));
const bytes = fs.readFileSync(file);
const data = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
new THREE.GLTFLoader().parse(data, '', (gltf) => {
  const clip = gltf.animations.find((a) => a.name === clipName);
  if (!clip) {
    console.error('no clip ' + clipName);
    process.exit(2);
  }
  const mixer = new THREE.AnimationMixer(gltf.scene);
  mixer.clipAction(clip).play();
  mixer.update(Number(time));
  gltf.scene.updateMatrixWorld(true);
  let mesh = null;
  gltf.scene.traverse((o) => { if (!mesh && o.isSkinnedMesh) mesh = o; });
  mesh.skeleton.update();
  for (const b of mesh.skeleton.bones) console.log('bone ' + b.name);
  const position = mesh.geometry.attributes.position, index = mesh.geometry.attributes.skinIndex,
        weight = mesh.geometry.attributes.skinWeight;
  const m = mesh.skeleton.boneMatrices, v = new THREE.Vector3(), out = new THREE.Vector3(), t = new THREE.Vector3();
  const bone = new THREE.Matrix4();
  for (let i = 0; i < position.count; ++i) {
    v.fromBufferAttribute(position, i).applyMatrix4(mesh.bindMatrix);
    out.set(0, 0, 0);
    for (let k = 0; k < 4; ++k) {
      const w = weight.getComponent ? weight.getComponent(i, k) : weight.array[4 * i + k];
      if (w === 0) continue;
      const j = index.getComponent ? index.getComponent(i, k) : index.array[4 * i + k];
      bone.fromArray(m, 16 * j);
      out.add(t.copy(v).applyMatrix4(bone).multiplyScalar(w));
    }
    out.applyMatrix4(mesh.bindMatrixInverse).applyMatrix4(mesh.matrixWorld);
    console.log(`V ${out.x} ${out.y} ${out.z}`);
  }
}, (e) => {
  console.error(String(e));
  process.exit(2);
});
