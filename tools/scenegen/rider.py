"""The rider figure: skin holder, skeleton and animation.

assets/prefabs/rider.json holds it once; the bike prefab instances it for
each of its two riders and sets what differs by overrides (see bike.py).
Bone names and paths are what the clips in assets/clips/rider/ and the
rider controllers address ("./Bip01/Bip01 Pelvis/...").
"""
from nodes import comp, mesh, obj

SHIRT = "shirt1"          # the outfit texture riderSkin swaps
PART_SCALE = 0.66667      # undoes the rider root's scale of 1.5
PELVIS_POSITION = [0, 0.5767, -0.2]
TORSO = "riderTorso"

CLIPS = ["idle", "race", "boost", "brake", "punch", "kick", "attack", "death", "survive", "unstable",
         "oneWheeling", "stunt2", "stunt4", "stunt5", "bikejump", "waveHand"]

# Where the strikes land; the controllers' `hand` and `leg` point here.
PUNCH_POINT = [0, -0.05, 0]
KICK_POINT = [0.03, -0.04, 0.05]


def bone(name, position, rotation, *children):
    return ("bone", name, position, rotation, list(children))


def part(name, mesh_name, texture=None):
    return ("part", name, mesh_name, texture)


def marker(name, position):
    return ("marker", name, position)


def arm(side, sign, hand_extra=()):
    # sign: -1 on the left, +1 on the right
    return bone("Bip01 %s Clavicle" % side, [0.05 * sign, 0, 0], [0, 0, 0],
                bone("Bip01 %s UpperArm" % side, [0.09 * sign, -0.02, 0], [-62, 0, -12 * sign],
                     bone("Bip01 %s Forearm" % side, [0, -0.19, 0], [-30, 0, 0],
                          bone("Bip01 %s Hand" % side, [0, -0.17, 0], [0, 0, 0], *hand_extra,
                               part("handMesh", "riderHand")),
                          part("forearmMesh", "riderForearm", SHIRT)),
                     part("upperArmMesh", "riderUpperArm", SHIRT)))


def leg(side, sign, foot_extra=()):
    return bone("Bip01 %s Thigh" % side, [0.07 * sign, -0.03, 0], [-78, 0, 6 * sign],
                bone("Bip01 %s Calf" % side, [0, -0.28, 0], [95, 0, 0],
                     bone("Bip01 %s Foot" % side, [0, -0.28, 0], [-15, 0, 0], *foot_extra,
                          part("bootMesh", "riderBoot")),
                     part("shinMesh", "riderShin")),
                part("thighMesh", "riderThigh"))


def skeleton(pelvis_position=PELVIS_POSITION, torso=TORSO):
    return bone("Bip01", pelvis_position, [0, 0, 0],
                bone("Bip01 Pelvis", [0, 0, 0], [0, 0, 0],
                     bone("Bip01 Spine", [0, 0.07, 0], [22, 0, 0],
                          bone("Bip01 Spine1", [0, 0.17, 0], [8, 0, 0],
                               bone("Bip01 Neck", [0, 0.17, 0], [0, 0, 0],
                                    bone("Bip01 Head", [0, 0.07, 0], [-25, 0, 0], part("headMesh", "riderHead")),
                                    arm("L", -1, hand_extra=[marker("punchPoint", PUNCH_POINT)]),
                                    arm("R", 1))),
                          part("torsoMesh", torso, SHIRT)),
                     leg("L", -1),
                     leg("R", 1, foot_extra=[marker("kickPoint", KICK_POINT)]),
                     part("pelvisMesh", "riderPelvis")))


def build(node):
    kind = node[0]
    if kind == "raw":  # a ready object hung on a bone (weapons.py)
        return node[1]
    if kind == "bone":
        _, name, position, rotation, children = node
        return obj(name, position=position, rotation=rotation, children=[build(c) for c in children])
    if kind == "marker":
        return obj(node[1], position=node[2])
    _, name, mesh_name, texture = node
    fields = {"texture": texture} if texture else {}
    return obj(name, mesh(mesh_name, **fields), scale=[PART_SCALE] * 3)


def skin_paths(node, prefix=""):
    """Every mesh part below node, depth first, as (path, outfit?)."""
    kind = node[0]
    if kind == "bone":
        path = prefix + node[1] + "/"
        return [p for c in node[4] for p in skin_paths(c, path)]
    if kind == "part":
        return [(prefix + node[1], node[3] == SHIRT)]
    return []


def skin(root):
    paths = skin_paths(root)
    return obj("biker-v3", comp("riderSkin", parts=["../" + p for p, _ in paths],
                                outfitParts=["../" + p for p, outfit in paths if outfit]))


def bone_path(*names):
    return "./Bip01/Bip01 Pelvis/" + "/".join(names)


HAND = bone_path("Bip01 Spine", "Bip01 Spine1", "Bip01 Neck", "Bip01 L Clavicle", "Bip01 L UpperArm",
                 "Bip01 L Forearm", "Bip01 L Hand", "punchPoint")
LEG = bone_path("Bip01 R Thigh", "Bip01 R Calf", "Bip01 R Foot", "kickPoint")
TORSO_PART = "Bip01/Bip01 Pelvis/Bip01 Spine/torsoMesh"


def animation():
    return comp("Animation", clips=["rider/" + c for c in CLIPS])


def voice():
    # Off until a controller plays through it.
    return comp("AudioSource", enabled_=False, clip="", loop=False, playOnAwake=False)


PELVIS = "Bip01"

COMMENT = (
    "A rider figure: riderSkin on \"biker-v3\", the skeleton under \"Bip01\" that the rider clips animate, "
    "the Animation with those clips and a voice (AudioSource, off). Instance it as the rider's root and add "
    "the controller in the instance's \"components\" (its hand and leg are "
    "\"./Bip01/Bip01 Pelvis/.../Bip01 L Hand/punchPoint\" and \"./Bip01/Bip01 Pelvis/Bip01 R Thigh/"
    "Bip01 R Calf/Bip01 R Foot/kickPoint\") and the bike in its \"children\". Overrides: \"Bip01.position\" "
    "sits the figure on its seat; \"" + TORSO_PART + ":MeshRenderer.mesh\" picks the build (riderTorso, "
    "riderFatTorso); \"biker-v3:riderSkin.texture\" dresses it. Generated by tools/scenegen (rider.py)."
)


def prefab():
    import weapons
    root = skeleton()
    weapons.add_holsters(root)
    return obj("rider", animation(), voice(), comment=COMMENT, children=[skin(root), build(root)])


def overrides(pelvis_position=None, torso=None):
    """Instance overrides for a figure that sits or is built differently."""
    o = {}
    if pelvis_position is not None:
        o[PELVIS + ".position"] = pelvis_position
    if torso is not None:
        o[TORSO_PART + ":MeshRenderer.mesh"] = torso
    return o
