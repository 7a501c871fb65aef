"""The thrown rider: an articulated body of eleven rigid parts linked by
joints, built on the rider figure's own skeleton (rider.py) so that it starts
in the pose the rider sat in.

Each part is a direct child of the ragdoll's root (the rider controller finds
the pelvis as "Bip01" and throws it; riderRagdoll spreads the throw to every
part). The rider controller copies the ragdoll turned by the rider kind's
`ragdollTurn`; the parts are laid out turned back by it, so the figure comes
out upright and facing the way the bike rode.
"""
import math

import rider
from nodes import comp, mesh, obj

LAYER = 16         # the thrown rider and the wreck; the race scene keeps them off the player's bike
FIGURE_SCALE = 1.5  # the rider root's scale: bone offsets are in its units

# Kinds' ragdollTurn (src/player/RiderKind.cpp), by ragdoll.
TURNS = {"ragdollTall": [270.0, 90.0, 0.0], "ragdollFat": [0.0, 90.0, 0.0]}


# ---------------------------------------------------------------- rotations, as the engine does them
# Quaternions (w, x, y, z); Euler degrees apply Z, then X, then Y.

def _axis(deg, x, y, z):
    h = math.radians(deg) * 0.5
    s = math.sin(h)
    return (math.cos(h), x * s, y * s, z * s)


def qmul(a, b):
    aw, ax, ay, az = a
    bw, bx, by, bz = b
    return (aw * bw - ax * bx - ay * by - az * bz,
            aw * bx + ax * bw + ay * bz - az * by,
            aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw)


def qinv(q):
    return (q[0], -q[1], -q[2], -q[3])


def euler(d):
    return qmul(qmul(_axis(d[1], 0, 1, 0), _axis(d[0], 1, 0, 0)), _axis(d[2], 0, 0, 1))


def rotate(q, v):
    p = qmul(qmul(q, (0.0, v[0], v[1], v[2])), qinv(q))
    return [p[1], p[2], p[3]]


def to_euler(q):
    """Degrees [x, y, z] with euler(to_euler(q)) == q, each in [0, 360)."""
    w, x, y, z = q
    # The rotation matrix's third column and second row give X, Y and Z in this order.
    sx = max(-1.0, min(1.0, 2.0 * (w * x - y * z)))
    ax = math.asin(sx)
    if abs(sx) < 0.99999:
        ay = math.atan2(2.0 * (x * z + w * y), 1.0 - 2.0 * (x * x + y * y))
        az = math.atan2(2.0 * (x * y + w * z), 1.0 - 2.0 * (x * x + z * z))
    else:
        ay = math.atan2(-2.0 * (x * z - w * y), 1.0 - 2.0 * (y * y + z * z))
        az = 0.0
    return [round(math.degrees(a) % 360.0, 3) % 360.0 for a in (ax, ay, az)]


def _r(v):
    return [round(c, 4) + 0.0 for c in v]


# ---------------------------------------------------------------- the figure's bone poses

def bone_poses(root):
    """World pose (position in figure units, rotation) of every bone, by name."""
    poses = {}

    def walk(node, pos, rot):
        if node[0] != "bone":
            return
        _, name, position, rotation, children = node
        p = [a + b for a, b in zip(pos, rotate(rot, position))]
        q = qmul(rot, euler(rotation))
        poses[name] = (p, q)
        for c in children:
            walk(c, p, q)

    walk(root, [0.0, 0.0, 0.0], (1.0, 0.0, 0.0, 0.0))
    return poses


# Parts: (object, bone, mesh or None for the build's torso, outfit?, mass, collider, extra meshes).
# Colliders are in the part's frame, figure bones run down their -y.
def _capsule(radius, height, y):
    return comp("CapsuleCollider", radius=radius, height=height, center=[0, y, 0], direction=1)


def _box(size, y):
    return comp("BoxCollider", size=size, center=[0, y, 0])


def _parts(side_extra):
    L, R = "Bip01 L ", "Bip01 R "
    parts = [
        ("Bip01", "Bip01 Pelvis", "riderPelvis", False, 6.0, _box([0.4, 0.26, 0.3], 0.0), []),
        ("spine", "Bip01 Spine", None, True, 8.0, _box([0.42, 0.5, 0.28], 0.22), []),
        ("head", "Bip01 Head", "riderHead", False, 3.0, comp("SphereCollider", radius=0.16, center=[0, 0.09, 0]), []),
    ]
    for side, prefix in (("L", L), ("R", R)):
        parts += [
            ("upperArm" + side, prefix + "UpperArm", "riderUpperArm", True, 1.5, _capsule(0.065, 0.32, -0.13), []),
            ("forearm" + side, prefix + "Forearm", "riderForearm", True, 1.2, _capsule(0.055, 0.36, -0.17),
             [("handMesh", "riderHand", [0, -0.17 * FIGURE_SCALE, 0], [0, 0, 0])]),
            ("thigh" + side, prefix + "Thigh", "riderThigh", False, 3.0, _capsule(0.08, 0.44, -0.2), []),
            ("shin" + side, prefix + "Calf", "riderShin", False, 2.2, _capsule(0.075, 0.44, -0.2),
             [("bootMesh", "riderBoot", [0, -0.28 * FIGURE_SCALE, 0], [-15, 0, 0])]),
        ]
    return parts


# Joints: (part, parent part, kind, limits). Anchors sit at the part's bone origin; the axis of
# a cone runs along the limb (its y), a hinge turns about the bone's x as the clips bend it.
JOINTS = [
    ("spine", "Bip01", "coneTwist", dict(swingLimit=30.0, swingLimit2=20.0, twistLimit=15.0)),
    ("head", "spine", "coneTwist", dict(swingLimit=40.0, swingLimit2=35.0, twistLimit=40.0)),
    ("upperArmL", "spine", "coneTwist", dict(swingLimit=75.0, swingLimit2=75.0, twistLimit=40.0)),
    ("upperArmR", "spine", "coneTwist", dict(swingLimit=75.0, swingLimit2=75.0, twistLimit=40.0)),
    ("forearmL", "upperArmL", "hinge", dict(lowLimit=-100.0, highLimit=25.0)),
    ("forearmR", "upperArmR", "hinge", dict(lowLimit=-100.0, highLimit=25.0)),
    ("thighL", "Bip01", "coneTwist", dict(swingLimit=55.0, swingLimit2=35.0, twistLimit=25.0)),
    ("thighR", "Bip01", "coneTwist", dict(swingLimit=55.0, swingLimit2=35.0, twistLimit=25.0)),
    ("shinL", "thighL", "hinge", dict(lowLimit=-85.0, highLimit=40.0)),
    ("shinR", "thighR", "hinge", dict(lowLimit=-85.0, highLimit=40.0)),
]
BODY = dict(drag=0.35, angularDrag=1.5)
THROW_SPIN = [6.0, 0.0, 1.5]    # radians per second: pitching forward, a little roll
THROW_LIFT = 2.5                # metres per second upwards on top of the controller's throw
PARTS = _parts(None)

# The sliding bike: the rider's bike pieces by ragdoll, copied onto a body of the rider's scale.
BIKE_PARTS = {"ragdollTall": ["bike_crb", "frontWheel", "rearWheel"],
              "ragdollFat": ["bike_body", "WheelFL", "WheelRL"]}
BIKE_SHADOWS = {"ragdollTall": "heavyBike_shadow", "ragdollFat": "harleyBike_shadow"}
WRECK_SPIN = [0.0, 0.0, 4.0]    # rolls onto its side...
WRECK_TILT = 30.0               # ...from a lean, so its edge does not stand it back up
# Both come to rest some ten metres on, in front of the race camera, which stays behind the crash.
WRECK_SPEED_SHARE = 0.3
THROW_SHARE = 0.6


def wreck():
    # Figure units (x1.5 in the world): about the bike's length, low and narrow.
    return obj("bikeWreck", comp("Rigidbody", mass=20.0, drag=0.5, angularDrag=1.5),
               comp("BoxCollider", size=[0.32, 0.5, 1.3], center=[0, 0.2, 0]), layer=LAYER)


def ragdoll(name, torso, skin_name, pelvis_position=rider.PELVIS_POSITION):
    turn_back = qinv(euler(TURNS[name]))
    poses = bone_poses(rider.skeleton(pelvis_position=pelvis_position, torso=torso))
    joints = {j[0]: j for j in JOINTS}
    children = []
    mesh_paths, outfit_paths = [], []
    for part, bone, mesh_name, outfit, mass, collider, extras in PARTS:
        p, q = poses[bone]
        position = _r(rotate(turn_back, [c * FIGURE_SCALE for c in p]))
        rotation = to_euler(qmul(turn_back, q))
        fields = {"texture": rider.SHIRT} if outfit else {}
        meshes = [obj(part + "Mesh", mesh(mesh_name or torso, **fields))]
        for extra, extra_mesh, at, turn in extras:
            meshes.append(obj(extra, mesh(extra_mesh), position=at, rotation=turn))
        mesh_paths += [part + "/" + m["name"] for m in meshes]
        if outfit:
            outfit_paths.append(part + "/" + part + "Mesh")
        comps = [comp("Rigidbody", mass=mass, **BODY), collider]
        if part in joints:
            _, parent, kind, limits = joints[part]
            comps.append(comp("Joint", kind=kind, connectedBody="../" + parent, anchor=[0, 0, 0],
                              axis=[1, 0, 0] if kind == "hinge" else [0, 1, 0], swingAxis=[0, 0, 1], **limits))
        children.append(obj(part, *comps, layer=LAYER, position=position, rotation=rotation, children=meshes))
    children.append(obj(skin_name, comp("riderSkin", parts=["../" + p for p in mesh_paths],
                                        outfitParts=["../" + p for p in outfit_paths])))
    children.append(wreck())
    return obj(name, comp("riderRagdoll", pelvis="./Bip01", parts=["./" + p[0] for p in PARTS],
                          spin=THROW_SPIN, lift=THROW_LIFT, wreck="./bikeWreck", bikeParts=BIKE_PARTS[name], bikeShadow=BIKE_SHADOWS[name], throwShare=THROW_SHARE,
                          wreckSpin=WRECK_SPIN, wreckTilt=WRECK_TILT, wreckSpeedShare=WRECK_SPEED_SHARE), children=children)
