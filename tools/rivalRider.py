#!/usr/bin/env python3
"""Writes the rival rider's assets from the player's bike prefab.

The rival rides the same skeleton and bike models as the player, so its
prefab is cut from assets/prefabs/playerBike.json and dressed in its own
outfits. Outputs (committed; run again after changing the player's models):

  assets/prefabs/rivalRider.json   one rider: physics bike, "opponentFatguy" model, health bar
  assets/clips/rival/*.json        clips that move the whole model (stagger, fall, knock-down)
  assets/textures/rivals.json      rival jackets, bike paints and health-bar images

Usage: tools/rivalRider.py  (from the repository root)
"""
import copy
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def path(*p):
    return os.path.join(ROOT, *p)


def load(*p):
    with open(path(*p)) as f:
        return json.load(f)


def save(obj, *p):
    os.makedirs(os.path.dirname(path(*p)), exist_ok=True)
    with open(path(*p), "w") as f:
        json.dump(obj, f, indent=1)
        f.write("\n")


def child(o, name):
    for c in o.get("children", []):
        if c["name"] == name:
            return c
    raise KeyError(name)


def find(o, name):
    if o.get("name") == name:
        return o
    for c in o.get("children", []):
        r = find(c, name)
        if r:
            return r
    return None


PELVIS = "../Bip01/Bip01 Pelvis"
NECK = PELVIS + "/Bip01 Spine/Bip01 Spine1/Bip01 Neck"
ARMS = [
    NECK + "/Bip01 L Clavicle/Bip01 L UpperArm/Bip01 L Forearm/forearmMesh",
    NECK + "/Bip01 L Clavicle/Bip01 L UpperArm/upperArmMesh",
    NECK + "/Bip01 R Clavicle/Bip01 R UpperArm/Bip01 R Forearm/forearmMesh",
    NECK + "/Bip01 R Clavicle/Bip01 R UpperArm/upperArmMesh",
]
JACKETS = ["rivalJacket1", "rivalJacket2", "rivalJacket3", "rivalJacket4", "rivalJacket5"]
PAINTS = ["rivalPaint1", "rivalPaint2", "rivalPaint3", "rivalPaint4", "rivalPaint5"]


def rgba(c):
    if isinstance(c, list):
        return c if len(c) == 4 else c + [1.0]
    h = c.lstrip("#")
    return [round(int(h[i:i + 2], 16) / 255.0, 4) for i in (0, 2, 4)] + [1.0]


def explode(o, colours=None):
    """Replaces a baked model on `o` by one object a part, so textures change at run time.
    Returns the names of the parts that wear the outfit."""
    mr = [c for c in o["components"] if c["type"] == "MeshRenderer"][0]
    model = load("assets", "models", mr["fields"]["mesh"] + ".json")
    o["components"].remove(mr)
    worn = []
    for part in model["parts"]:
        fields = {"mesh": part["primitive"], "color": rgba((colours or {}).get(part["name"], part.get("color", "#ffffff")))}
        if "texture" in part:
            fields["texture"] = JACKETS[0]
            worn.append(part["name"])
        piece = {"name": part["name"], "components": [{"type": "MeshRenderer", "fields": fields}]}
        for k in ("position", "rotation", "scale"):
            if k in part:
                piece[k] = part[k]
        o.setdefault("children", []).append(piece)
    return worn


def repaint(o, texture):
    for c in o.get("components", []):
        if c["type"] == "MeshRenderer" and "texture" in c.get("fields", {}):
            c["fields"]["texture"] = texture
    for ch in o.get("children", []):
        repaint(ch, texture)


def rival_prefab():
    bike = load("assets", "prefabs", "playerBike.json")
    fat = child(bike, "playerFatguy")
    tall = child(bike, "tallguyPlayer")

    skeleton = copy.deepcopy(child(fat, "Bip01"))
    spine = find(skeleton, "Bip01 Spine")
    # Both torsos hang on the one skeleton; each rider model shows its own.
    fat_torso = find(spine, "torsoMesh")
    fat_torso["name"] = "fatTorsoMesh"
    slim = copy.deepcopy(fat_torso)
    slim["name"] = "torsoMesh"
    for c in slim["components"]:
        if c["type"] == "MeshRenderer":
            c["fields"]["mesh"] = "riderTorso"
    spine["children"].append(slim)
    fat_worn = explode(fat_torso)
    slim_worn = explode(slim)
    arm_worn = []
    for arm in ARMS:
        node = skeleton
        for name in arm.split("/")[2:]:
            node = child(node, name)
        arm_worn += [arm + "/" + n for n in explode(node)]
    # A black helmet with an amber visor reads as "not the player" before any jacket does.
    explode(find(skeleton, "headMesh"), {"helmet": "#18181b", "chin": "#18181b", "visor": "#e8a21c"})
    hand = find(skeleton, "Bip01 R Hand")
    hand["children"].append({"name": "batPoint", "position": [0, -0.08, 0]})
    lhand = find(skeleton, "Bip01 L Hand")
    lhand["children"].append({"name": "axePoint", "position": [0, -0.08, 0]})

    bike_body = copy.deepcopy(child(fat, "bike_body"))
    repaint(child(bike_body, "paint"), PAINTS[0])
    bike_crb = copy.deepcopy(child(tall, "bike_crb"))
    bike_crb["active"] = False
    repaint(child(bike_crb, "paint"), PAINTS[0])

    def skin(name, torso, worn, active):
        base = PELVIS + "/Bip01 Spine/" + torso
        return {
            "name": name,
            "active": active,
            "components": [{"type": "riderSkin", "fields": {
                "parts": [base],
                "outfitParts": arm_worn + [base + "/" + n for n in worn]}}],
        }

    shadow = copy.deepcopy(child(fat, "shadow"))
    fall_shadow = {
        "name": "fallShadow", "active": False, "position": [0.3, -0.05, 0],
        "children": [{"name": "blob", "scale": [0.001, 0.001, 0.001], "components": [
            {"type": "MeshRenderer", "fields": {"mesh": "box", "castShadow": True,
                                                "shadowSize": [1.6, 1.6], "shadowOpacity": 0.45}}]}],
    }
    kick_point = "./" + "Bip01/Bip01 Pelvis/Bip01 R Thigh/Bip01 R Calf/Bip01 R Foot/kickPoint"
    spine_path = "./Bip01/Bip01 Pelvis/Bip01 Spine/Bip01 Spine1/Bip01 Neck"
    model = {
        "name": "opponentFatguy",
        "scale": [1.5, 1.5, 1.5],
        "components": [
            {"type": "Animation", "fields": {"clips": [
                "rider/idle", "rival/race", "rider/punch", "rider/attack", "rival/death", "rival/survive",
                "rival/unstable", "rider/waveHand"]}},
            {"type": "AudioSource", "fields": {"clip": "", "loop": False, "playOnAwake": False}},
            {"type": "knockOutControl", "fields": {
                "itself": ".", "opponent": ".", "player": None,
                "leg": kick_point,
                "axe": spine_path + "/Bip01 L Clavicle/Bip01 L UpperArm/Bip01 L Forearm/Bip01 L Hand/axePoint",
                "bat": spine_path + "/Bip01 R Clavicle/Bip01 R UpperArm/Bip01 R Forearm/Bip01 R Hand/batPoint",
                "wheelFL": "./WheelFL", "wheelRL": "./WheelRL"}},
        ],
        "children": [
            bike_body, bike_crb, skeleton,
            skin("biker_fat-01", "fatTorsoMesh", fat_worn, True),
            skin("biker-v3", "torsoMesh", slim_worn, False),
            copy.deepcopy(child(fat, "WheelFL")), copy.deepcopy(child(fat, "WheelRL")),
            shadow, fall_shadow,
        ],
    }
    return {
        "name": "opponentFatguy",
        "comment": (
            "A computer rider. Instance it twice in the race scene with root names holding "
            "\"opponentFatguy\" (the player's strikes recognise riders by it) and per-rider overrides: "
            "\":newLevelHarley.isleft\", \":newLevelHarley.intendedxPosition\", "
            "\":newLevelHarley.extendedxPosition\", \":newLevelHarley.oppoBikeID\" (0: bike_body and "
            "biker_fat-01 shown, 1: bike_crb and biker-v3; switch the four parts' \"active\" to match), "
            "\":newPlayerDetection.leftBike\", \":newLevelCrashed.OppobikeNo\", \":newLevelCrashed.mainCam\". "
            "Layer 8 is what the player's strike rays see; the kick rays look for the player on layer 9. "
            "Written by tools/rivalRider.py."),
        "layer": 8,
        "position": [0, 0.08, 0],
        "components": [
            {"type": "Rigidbody", "fields": {"mass": 23.0, "drag": 0.5, "angularDrag": 2.0,
                                              "constraints": 2 | 16 | 32 | 64}},
            {"type": "BoxCollider", "fields": {"center": [0, 0.75, 0.05], "size": [0.5, 0.7, 1.9]}},
            {"type": "AudioSource", "fields": {"clip": "", "loop": False, "playOnAwake": False}},
            {"type": "newLevelHarley", "fields": {
                "com": "./COM", "wheel_r": "./wheel_r", "bike": PAINTS, "biker": JACKETS,
                "oppoBikeID": 0, "isleft": 0, "intendedxPosition": -3.8, "extendedxPosition": -4.85}},
            {"type": "newPlayerDetection", "fields": {"childName": "opponentFatguy", "leftBike": True}},
            {"type": "newLevelCrashed", "fields": {
                "itself": "./opponentFatguy", "shadow": "./opponentFatguy/fallShadow",
                "healthBar": "./healthBar", "OppobikeNo": 0, "mainCam": None}},
            {"type": "physicsControl", "enabled": False, "fields": {
                "itself": ".", "opponent": "./opponentFatguy", "leg": "./opponentFatguy/" + kick_point[2:],
                "wheelFL": "./opponentFatguy/WheelFL", "wheelRL": "./opponentFatguy/WheelRL"}},
        ],
        "children": [
            {"name": "COM", "position": [0, 0.3, 0]},
            copy.deepcopy(child(bike, "wheel_f")),
            copy.deepcopy(child(bike, "wheel_r")),
            model,
            {"name": "healthBar", "position": [0, 2.35, 0], "children": [], "components": [
                {"type": "MeshRenderer", "fields": {"mesh": "box", "unlit": True, "texture": "rivalBar3",
                                                    "color": [1, 1, 1, 1]}}],
             "scale": [0.6, 0.09, 0.02]},
        ],
    }


def whole_model_clip(base, root_keys, length=None, wrap=None, comment=""):
    clip = load("assets", "clips", "rider", base + ".json")
    clip = copy.deepcopy(clip)
    if length is not None:
        clip["length"] = length
    if wrap is not None:
        clip["wrapMode"] = wrap
    clip["comment"] = comment
    clip["tracks"] = [t for t in clip["tracks"] if t["path"] != ""]
    clip["tracks"].insert(0, {"path": "", "interpolation": "smooth", "keys": root_keys})
    for t in clip["tracks"]:
        for k in t["keys"]:
            k["time"] = min(k["time"], clip["length"])
    return clip


def rival_clips():
    upright = {"rotation": [0, 0, 0], "position": [0, 0, 0]}
    save(whole_model_clip("race", [dict(time=0, **upright)], comment=(
        "The rider's riding clip; also sets the whole model upright after a stagger or fall.")),
        "assets", "clips", "rival", "race.json")
    save(whole_model_clip("unstable", [
        {"time": 0.0, "rotation": [0, 0, 0], "position": [0, 0, 0]},
        {"time": 0.15, "rotation": [0, -12, 24], "position": [0.12, 0.05, 0]},
        {"time": 0.35, "rotation": [0, 10, -20], "position": [-0.1, 0.02, 0]},
        {"time": 0.55, "rotation": [0, -7, 14], "position": [0.07, 0.02, 0]},
        {"time": 0.75, "rotation": [0, 4, -8], "position": [-0.04, 0, 0]},
        {"time": 1.0, "rotation": [0, 0, 0], "position": [0, 0, 0]},
    ], comment="Stagger after a counted hit: the whole bike wobbles, big enough to read at race speed."),
        "assets", "clips", "rival", "unstable.json")
    save(whole_model_clip("survive", [
        {"time": 0.0, "rotation": [0, 0, 0], "position": [0, 0, 0]},
        {"time": 0.25, "rotation": [-15, 20, 35], "position": [0.2, 0.25, 0]},
        {"time": 0.6, "rotation": [-10, 45, 80], "position": [0.5, 0.1, -0.3]},
        {"time": 1.2, "rotation": [0, 70, 95], "position": [0.7, -0.1, -1.0]},
        {"time": 2.0, "rotation": [0, 80, 95], "position": [0.8, -0.15, -1.4]},
    ], comment="Knock-out fall: the bike goes over on its side and slides."),
        "assets", "clips", "rival", "survive.json")
    save(whole_model_clip("death", [
        {"time": 0.0, "rotation": [0, 0, 0], "position": [0, 0, 0]},
        {"time": 0.3, "rotation": [-30, 0, -40], "position": [0, 0.4, 0]},
        {"time": 0.8, "rotation": [-10, -30, -90], "position": [-0.4, 0, -0.5]},
        {"time": 1.5, "rotation": [0, -40, -95], "position": [-0.5, -0.15, -0.8]},
    ], comment="Knocked down by traffic or a hazard: thrown up and over to the left."),
        "assets", "clips", "rival", "death.json")


def rival_textures():
    jackets = [("#1b1b1f", "#7cff3a"), ("#1d1420", "#ff3ad2"), ("#22150e", "#ff7a1a"),
               ("#0f1a22", "#2ee6ff"), ("#201010", "#ff2a2a")]
    out = []
    for i, (leather, accent) in enumerate(jackets):
        out.append({"name": JACKETS[i], "layers": [
            {"pattern": "solid", "color": leather},
            {"pattern": "noise", "colors": ["#00000000", "#ffffff22"], "scale": 10, "octaves": 2, "seed": 7 + i},
            {"pattern": "stripes", "colors": [accent], "period": 16, "width": 3, "angle": 45},
            {"pattern": "rect", "color": accent, "rect": [0.0, 0.42, 1.0, 0.16]},
        ]})
        out.append({"name": PAINTS[i], "layers": [
            {"pattern": "solid", "color": "#141414"},
            {"pattern": "gradient", "colors": [accent + "00", accent], "direction": "vertical", "opacity": 0.8},
            {"pattern": "stripes", "colors": ["#101010"], "period": 10, "width": 2, "angle": 30},
        ]})
    fills = {3: "#36e23c", 2: "#f2d21c", 1: "#f03a1c", 0: None}
    for n, colour in fills.items():
        layers = [{"pattern": "solid", "color": "#151515"}]
        for k in range(n):
            x = 0.04 + k * 0.32
            layers.append({"pattern": "rect", "color": colour, "rect": [x, 0.15, 0.28, 0.7]})
        if n == 0:
            layers.append({"pattern": "rect", "color": "#5a1010", "rect": [0.04, 0.15, 0.92, 0.7]})
        out.append({"name": "rivalBar%d" % n, "layers": layers})
    return {"textures": out}


if __name__ == "__main__":
    save(rival_prefab(), "assets", "prefabs", "rivalRider.json")
    rival_clips()
    save(rival_textures(), "assets", "textures", "rivals.json")
