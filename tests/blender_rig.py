# blender -b --factory-startup --python blender_rig.py -- MODE ARGS...
# What Blender makes of pose-tool's rig, for test_pose_tool_rig:
#   shapes FILE.glb T1,T2,...   prints "at T" and then one line per body vertex
#                               "V x y z" (glTF axes, metres): where Blender's
#                               skinning puts it at T seconds of the file's clip,
#                               and "J NAME x y z" where each bone's head is
#   colours FILE                prints "mesh VERTICES FACES" and, per material,
#                               "material NAME R G B" (linear, as Blender holds it)
#   bones FILE.glb              prints "B NAME hx hy hz tx ty tz" per bone of the
#                               armature at rest: its head and tail (glTF axes)
#   render FILE.glb T OUT.png   draws the mesh and its bones at T seconds or at
#                               rest (T = rest), to look at
#   turn FILE.glb BONE PX PY PZ AX AY AZ DEGREES OUT.glb
#                               turns BONE about the line through P along A
#                               (glTF axes), right-handed, and exports OUT.glb
#   place FILE.glb X Y Z DEGREES OUT.glb
#                               moves the armature as an object to X Y Z (glTF
#                               axes) and turns it about the vertical, and
#                               exports OUT.glb: the same pose, placed
#   again FILE.glb OUT.glb      exports the file as Blender took it, clips and
#                               custom properties (extras) kept as far as it
#                               keeps them, and prints "kept NAME KEYS" per
#                               action: the custom properties Blender holds
import sys

import bpy
from mathutils import Matrix, Vector

args = sys.argv[sys.argv.index('--') + 1:]
mode, path = args[0], args[1]
bpy.ops.wm.read_factory_settings(use_empty=True)
if path.endswith('.obj'):
    bpy.ops.wm.obj_import(filepath=path)
else:
    bpy.ops.import_scene.gltf(filepath=path, import_shading='FLAT')
scene = bpy.context.scene
armature = next((o for o in scene.objects if o.type == 'ARMATURE'), None)
mesh = next(o for o in scene.objects if o.type == 'MESH')


def to_blender(x, y, z):
    return Vector((x, -z, y))


def from_blender(v):
    return (v.x, v.z, -v.y)


if mode == 'colours':
    print('mesh', len(mesh.data.vertices), len(mesh.data.polygons))
    for m in bpy.data.materials:
        colour = m.node_tree.nodes['Principled BSDF'].inputs['Base Color'].default_value
        print('material', m.name, colour[0], colour[1], colour[2])
elif mode == 'shapes':
    # Body vertex of each Blender vertex: the nearest rest position among the
    # vertices of its bone's part (the importer may split a body vertex
    # where faces of two colours meet, but never moves it).
    rest = [from_blender(mesh.matrix_world @ v.co) for v in mesh.data.vertices]
    groups = {g.index: g.name for g in mesh.vertex_groups}
    bone_of = [groups[v.groups[0].group] for v in mesh.data.vertices]
    fps = scene.render.fps / scene.render.fps_base
    for t in [float(a) for a in args[2].split(',')]:
        frame = t * fps
        scene.frame_set(int(frame), subframe=frame - int(frame))
        depsgraph = bpy.context.evaluated_depsgraph_get()
        evaluated = mesh.evaluated_get(depsgraph).to_mesh()
        print('at', t)
        if armature:
            for b in armature.pose.bones:
                print('J', b.name, ' '.join(repr(c) for c in from_blender(armature.matrix_world @ b.head)))
        for i, v in enumerate(evaluated.vertices):
            p = from_blender(mesh.matrix_world @ v.co)
            print('V', bone_of[i], ' '.join(repr(c) for c in rest[i]), ' '.join(repr(c) for c in p))
        mesh.evaluated_get(depsgraph).to_mesh_clear()
elif mode == 'bones':
    for b in armature.data.bones:
        head = from_blender(armature.matrix_world @ b.head_local)
        tail = from_blender(armature.matrix_world @ b.tail_local)
        print('B', b.name, ' '.join(repr(c) for c in head), ' '.join(repr(c) for c in tail))
elif mode == 'render':
    # For a person to look at: the posed mesh, see-through, with a rod
    # along each bone, drawn by Cycles (no display needed).
    import math
    if args[2] == 'rest':
        armature.data.pose_position = 'REST'
    else:
        fps = scene.render.fps / scene.render.fps_base
        frame = float(args[2]) * fps
        scene.frame_set(int(frame), subframe=frame - int(frame))
    bpy.context.view_layer.update()
    for m in bpy.data.materials:
        m.blend_method = 'BLEND'
        m.node_tree.nodes['Principled BSDF'].inputs['Alpha'].default_value = 0.35
    rod = bpy.data.materials.new('rod')
    rod.diffuse_color = (0.9, 0.1, 0.1, 1)
    for b in armature.pose.bones:
        head = armature.matrix_world @ b.head
        tail = armature.matrix_world @ b.tail
        axis = tail - head
        bpy.ops.mesh.primitive_cylinder_add(radius=0.006, depth=axis.length, location=(head + tail) / 2)
        rod_object = bpy.context.active_object
        rod_object.rotation_euler = axis.to_track_quat('Z', 'Y').to_euler()
        rod_object.data.materials.append(rod)
        bpy.ops.mesh.primitive_uv_sphere_add(radius=0.012, location=head)
        bpy.context.active_object.data.materials.append(rod)
    camera = bpy.data.objects.new('camera', bpy.data.cameras.new('camera'))
    scene.collection.objects.link(camera)
    camera.location = (0, -3.4, 1.0)
    camera.rotation_euler = (math.radians(90), 0, 0)
    scene.camera = camera
    light = bpy.data.objects.new('light', bpy.data.lights.new('light', 'SUN'))
    scene.collection.objects.link(light)
    light.rotation_euler = (math.radians(50), 0, math.radians(20))
    scene.world = bpy.data.worlds.new('world')
    scene.world.color = (0.6, 0.6, 0.6)
    scene.render.engine = 'CYCLES'
    scene.cycles.samples = 16
    scene.cycles.use_denoising = False
    scene.render.resolution_x, scene.render.resolution_y = 640, 640
    scene.render.filepath = args[3]
    bpy.ops.render.render(write_still=True)
elif mode == 'place':
    import math
    armature.location = to_blender(*map(float, args[2:5]))
    armature.rotation_mode = 'XYZ'
    armature.rotation_euler = (0, 0, math.radians(float(args[5])))
    bpy.context.view_layer.update()
    bpy.ops.export_scene.gltf(filepath=args[6], export_format='GLB', export_animations=False, export_current_frame=True)
elif mode == 'again':
    for action in bpy.data.actions:
        print('kept', action.name, ','.join(action.keys()) or '-')
    bpy.ops.export_scene.gltf(filepath=args[2], export_format='GLB', export_extras=True)
elif mode == 'turn':
    bone, pivot, axis = args[2], to_blender(*map(float, args[3:6])), to_blender(*map(float, args[6:9]))
    degrees, out = float(args[9]), args[10]
    scene.frame_set(0)
    pose_bone = armature.pose.bones[bone]
    # The bone's pose in armature space, turned about the line.
    local_pivot = armature.matrix_world.inverted() @ pivot
    local_axis = (armature.matrix_world.inverted().to_3x3() @ axis).normalized()
    import math
    turn = (Matrix.Translation(local_pivot) @ Matrix.Rotation(math.radians(degrees), 4, local_axis) @
            Matrix.Translation(-local_pivot))
    pose_bone.matrix = turn @ pose_bone.matrix
    bpy.context.view_layer.update()
    bpy.ops.export_scene.gltf(filepath=out, export_format='GLB', export_animations=False, export_current_frame=True)
