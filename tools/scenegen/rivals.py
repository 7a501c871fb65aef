"""The two computer riders: their prefab, their look, and their place in the race scene.

assets/prefabs/rivalRider.json is one rider: a physics bike on layer 8 (what the
player's strike rays see) carrying the pursuit controller, the side detector, the
hit counter and the bare-hand attack (off), with the animated figure
"opponentFatguy" (an instance of the rider prefab, rider.py) carrying the kick.
The scene holds two instances (`instances`); `wire` points the race parts that
reach riders (steering, revival, cameras, layout) at them.

The rival look is its own: black helmet with an amber visor, leather jackets with
neon stripes and matching dark bike paint, so a rider reads as "not me" at race
speed. The jacket and paint go on untextured white model parts so the outfit
texture shows as drawn. Clips that move the whole figure (stagger, fall,
knock-down) live in assets/clips/rival/.
"""
import copy
import json
import os

import bike
import rider
from nodes import comp, inst, mesh, obj

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))

LEFT, RIGHT = "opponentFatguy1", "opponentFatguy2"

JACKETS = ["rivalJacket%d" % i for i in range(1, 6)]
PAINTS = ["rivalPaint%d" % i for i in range(1, 6)]
# (leather, accent) of the five outfits; bike paint n matches jacket n.
OUTFITS = [("#1b1b1f", "#7cff3a"), ("#1d1420", "#ff3ad2"), ("#22150e", "#ff7a1a"),
           ("#0f1a22", "#2ee6ff"), ("#201010", "#ff2a2a")]
BAR_COLOURS = {3: "#36e23c", 2: "#f2d21c", 1: "#f03a1c"}

# Rider clips the rival plays as they are, and the ones it has its own of.
CLIPS = ["rider/idle", "rival/race", "rider/punch", "rider/attack", "rival/death", "rival/survive",
         "rival/unstable", "rider/waveHand"]

# Rider models by oppoBikeID: (bike part, skin name, torso model, seat, wheels).
MODELS = {
    0: ("bike_body", "biker_fat-01", "rivalFatTorso", [0, 0.47, -0.2533],
        ([0, 0.1333, 0.6333], 0.58824, [0, 0.1533, -0.5667], 0.64706)),
    1: ("bike_crb", "biker-v3", "rivalTorso", [0, 0.5767, -0.2],
        ([0, 0.1533, 0.52], 0.64706, [0, 0.16, -0.48], 0.66667)),
}

SPINE = "Bip01/Bip01 Pelvis/Bip01 Spine"
NECK = SPINE + "/Bip01 Spine1/Bip01 Neck"
ARM_PARTS = {
    NECK + "/Bip01 %s Clavicle/Bip01 %s UpperArm/upperArmMesh": "rivalUpperArm",
    NECK + "/Bip01 %s Clavicle/Bip01 %s UpperArm/Bip01 %s Forearm/forearmMesh": "rivalForearm",
}
HEAD = NECK + "/Bip01 Head/headMesh"
TORSO = SPINE + "/torsoMesh"
KICK_POINT = "./" + rider.LEG[2:]


def _arm_overrides(prefix=""):
    o = {}
    for path, model in ARM_PARTS.items():
        for side in ("L", "R"):
            o[prefix + path.replace("%s", side) + ":MeshRenderer.mesh"] = model
    return o


def model_overrides(bike_id, prefix=""):
    """What makes the figure rider model `bike_id` (also used on the scene's instances)."""
    part, skin, torso, seat, _ = MODELS[bike_id]
    other = MODELS[1 - bike_id]
    o = {
        prefix + "Bip01.position": seat,
        prefix + TORSO + ":MeshRenderer.mesh": torso,
        prefix + part + ".active": True,
        prefix + other[0] + ".active": False,
    }
    if skin != "biker-v3":
        o[prefix + "biker-v3.name"] = skin
    return o


def figure():
    """The animated rider model, an instance of the rider prefab."""
    wheels = MODELS[0][4]
    overrides = {":Animation.clips": CLIPS, HEAD + ":MeshRenderer.mesh": "rivalHead"}
    overrides.update(_arm_overrides())
    overrides.update(model_overrides(0))
    return inst(
        "rider",
        comp("knockOutControl", itself=".", opponent="./kickFrom", player=None, leg=KICK_POINT, axe="./axePoint",
             bat="./batPoint", wheelFL="./WheelFL", wheelRL="./WheelRL"),
        name="opponentFatguy",
        scale=[1.5, 1.5, 1.5],
        overrides=overrides,
        children=[
            bike.body("bike_body", bike.CRUISER_PARTS, bike.CRUISER_PAINT, PAINTS[0]),
            dict(bike.body("bike_crb", bike.HEAVY_PARTS, bike.HEAVY_PAINT, PAINTS[0]), active=False),
            bike.wheel("WheelFL", wheels[0], wheels[1]),
            bike.wheel("WheelRL", wheels[2], wheels[3]),
            # The weapon points sit by the hands on the kicking side (the kick mirror turns
            # them): a blow from there lands only on a bike pressed right against the rider.
            # The kick-start ray leaves from here (+0.2 up): the height of the player's bike body.
            obj("kickFrom", position=[0, 0.25, 0]),
            obj("axePoint", position=[0.12, 0.72, 0.3]),
            obj("batPoint", position=[0.12, 0.72, 0.1]),
            bike.shadow("shadow", -0.0567, [0.55, 0.8], 0.22),
            bike.shadow("fallShadow", -0.05, [1.6, 1.8], 0.45, active=False),
        ],
    )


COMMENT = (
    "A computer rider. Instance it twice in the race scene with a root name holding \"opponentFatguy\" (the "
    "player's strikes recognise riders by it) and per-rider overrides of newLevelHarley (isleft, oppoBikeID, "
    "intendedxPosition, extendedxPosition, bike, biker), newPlayerDetection.leftBike, newLevelCrashed "
    "(OppobikeNo, mainCam), and the figure's model (rivals.model_overrides). Layer 8: the player's strike rays; "
    "the rider's own rays look for the player on layer 9. Generated by tools/scenegen (rivals.py)."
)


def prefab():
    return obj(
        "opponentFatguy",
        comp("Rigidbody", mass=23.0, drag=0.5, angularDrag=2.0, constraints=2 | 16 | 32 | 64),
        comp("BoxCollider", center=[0, 0.75, 0.05], size=[0.5, 0.7, 1.9]),
        comp("AudioSource", clip="", loop=False, playOnAwake=False),
        comp("newLevelHarley", com="./COM", wheel_r="./wheel_r", bike=PAINTS, biker=JACKETS, oppoBikeID=0, isleft=0,
             intendedxPosition=-3.8, extendedxPosition=-4.85),
        comp("newPlayerDetection", childName="opponentFatguy", leftBike=True),
        comp("newLevelCrashed", itself="./opponentFatguy", shadow="./opponentFatguy/fallShadow",
             healthBar="./healthBar", OppobikeNo=0, mainCam=None),
        comp("physicsControl", enabled_=False, itself=".", opponent="./opponentFatguy",
             leg="./opponentFatguy/" + KICK_POINT[2:], wheelFL="./opponentFatguy/WheelFL",
             wheelRL="./opponentFatguy/WheelRL"),
        comment=COMMENT,
        layer=8,
        position=[0, 0.08, 0],
        children=[
            obj("COM", position=[0, 0.3, 0]),
            # The player's strike rays start beside the bike, where they may already be
            # inside the body box of a rival riding close, and a ray finds nothing it
            # starts in. The kick runs at footpeg height: a thin core along the frame is
            # what it meets. The bat's ray points down from inside the body box, or below
            # it at the end of the cruiser rider's swing: a thin slab over the footpegs is
            # what it meets, low enough for both, and between the two riders' kick rays.
            obj("strikeCore", comp("BoxCollider", center=[0, 0.45, 0.05], size=[0.06, 0.8, 1.2]), layer=8),
            obj("swingSlab", comp("BoxCollider", center=[0, 0.255, 0.5], size=[0.5, 0.05, 0.9]), layer=8),
            obj("wheel_f", comp("WheelCollider", radius=0.34, suspensionDistance=0.3), position=[0, 0.39, 0.78]),
            obj("wheel_r", comp("WheelCollider", radius=0.34, suspensionDistance=0.3), position=[0, 0.39, -0.72]),
            figure(),
            obj("healthBar", mesh("box", unlit=True, texture="rivalBar3", color=[1, 1, 1, 1]),
                position=[0, 2.35, 0], scale=[0.6, 0.09, 0.02]),
        ],
    )


def _rotated(names, by):
    return names[by:] + names[:by]


def instances():
    left = inst("rivalRider", name=LEFT, position=[0.3, 0.08, -960],
                comment="The left-hand rival: the heavier rider on the cruiser model.",
                overrides={":newLevelHarley.isleft": 0, ":newLevelHarley.oppoBikeID": 0,
                           ":newLevelHarley.intendedxPosition": 0.0, ":newLevelHarley.extendedxPosition": 0.3,
                           ":newPlayerDetection.leftBike": True, ":newLevelCrashed.OppobikeNo": 0,
                           ":newLevelCrashed.mainCam": "Main Camera"})
    wheels = MODELS[1][4]
    right_overrides = {
        ":newLevelHarley.isleft": 1, ":newLevelHarley.oppoBikeID": 1,
        ":newLevelHarley.intendedxPosition": 5.7, ":newLevelHarley.extendedxPosition": 5.4,
        ":newLevelHarley.bike": _rotated(PAINTS, 2), ":newLevelHarley.biker": _rotated(JACKETS, 2),
        ":newPlayerDetection.leftBike": False, ":newLevelCrashed.OppobikeNo": 1,
        ":newLevelCrashed.mainCam": "Main Camera",
        "opponentFatguy/biker_fat-01.name": "biker-v3",
        "opponentFatguy/WheelFL.position": wheels[0], "opponentFatguy/WheelRL.position": wheels[2],
    }
    for k, v in model_overrides(1, "opponentFatguy/").items():
        if not k.endswith("biker-v3.name"):
            right_overrides[k] = v
    right = inst("rivalRider", name=RIGHT, position=[5.4, 0.08, -960],
                 comment="The right-hand rival: the tall rider on the heavy-bike model.", overrides=right_overrides)
    return [left, right]


def wire(scene):
    """Adds the riders to the race scene and points the race parts at them."""
    objects = scene["objects"]
    scene["settings"] = copy.deepcopy(scene["settings"])
    scene["settings"]["physics"]["ignoreLayerPairs"].append([8, 9])  # riders and the player's bike pass through
    for o in objects:
        if o.get("name") == "levelLayout":
            o["components"][0]["fields"].update(opponent1=LEFT, opponent2=RIGHT)
        elif o.get("prefab") == "raceCamera":
            o["overrides"].update({":PhycamViews.leftbike": LEFT, ":PhycamViews.rightbike": RIGHT})
        elif o.get("prefab") == "playerBike":
            for c in o["components"]:
                if c["type"] == "tiltControl":
                    c["fields"].update(leftBike=LEFT, rightBike=RIGHT, leftbikeScript=LEFT, rightbikeScript=RIGHT)
                elif c["type"] == "revivePlayer":
                    c["fields"].update(leftBike=LEFT, rightBike=RIGHT)
    at = next(i for i, o in enumerate(objects) if o.get("prefab") == "playerBike") + 1
    objects[at:at] = instances()
    return scene


# The rival's own models, clips and textures.

def _white_model(base, name, colours=None):
    with open(os.path.join(ROOT, "assets", "models", base + ".json"), encoding="utf-8") as f:
        model = json.load(f)
    model["name"] = name
    for part in model["parts"]:
        if "texture" in part:
            del part["texture"]
            part["color"] = "#ffffff"
        if colours and part["name"] in colours:
            part["color"] = colours[part["name"]]
    model_note = ("The rival's %s: as %s, but its outfit parts are white and untextured so the "
                        "renderer's outfit texture shows as drawn. Generated by tools/scenegen (rivals.py)."
                        % (base[len("rider"):].lower(), base))
    return model


def _clip(base, root_keys, comment):
    with open(os.path.join(ROOT, "assets", "clips", "rider", base + ".json"), encoding="utf-8") as f:
        clip = json.load(f)
    clip["comment"] = comment + " Generated by tools/scenegen (rivals.py) from rider/%s." % base
    clip["tracks"] = [{"path": "", "interpolation": "smooth", "keys": root_keys}] + \
        [t for t in clip["tracks"] if t["path"] != ""]
    return clip


def _key(t, rot, pos):
    return {"time": t, "rotation": rot, "position": pos}


def clips():
    upright = [_key(0.0, [0, 0, 0], [0, 0, 0])]
    return {
        "race": _clip("race", upright, "Riding; also sets the whole figure upright after a stagger or a fall."),
        "unstable": _clip("unstable", [
            _key(0.0, [0, 0, 0], [0, 0, 0]), _key(0.15, [0, -12, 24], [0.12, 0.05, 0]),
            _key(0.35, [0, 10, -20], [-0.1, 0.02, 0]), _key(0.55, [0, -7, 14], [0.07, 0.02, 0]),
            _key(0.75, [0, 4, -8], [-0.04, 0, 0]), _key(1.0, [0, 0, 0], [0, 0, 0])],
            "Stagger after a counted hit: the whole bike wobbles, wide enough to read at race speed."),
        "survive": _clip("survive", [
            _key(0.0, [0, 0, 0], [0, 0, 0]), _key(0.25, [-15, 20, 35], [0.2, 0.25, 0]),
            _key(0.6, [-10, 45, 80], [0.5, 0.1, -0.3]), _key(1.2, [0, 70, 95], [0.7, -0.1, -1.0]),
            _key(2.0, [0, 80, 95], [0.8, -0.15, -1.4])],
            "Knock-out fall: the bike goes over on its side and slides."),
        "death": _clip("death", [
            _key(0.0, [0, 0, 0], [0, 0, 0]), _key(0.3, [-30, 0, -40], [0, 0.4, 0]),
            _key(0.8, [-10, -30, -90], [-0.4, 0, -0.5]), _key(1.5, [0, -40, -95], [-0.5, -0.15, -0.8])],
            "Knocked down by traffic or a hazard: thrown up and over to the left."),
    }


def textures():
    out = []
    for i, (leather, accent) in enumerate(OUTFITS):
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
    for units in (3, 2, 1, 0):
        layers = [{"pattern": "solid", "color": "#151515"}]
        for k in range(units):
            layers.append({"pattern": "rect", "color": BAR_COLOURS[units], "rect": [0.04 + k * 0.32, 0.15, 0.28, 0.7]})
        if units == 0:
            layers.append({"pattern": "rect", "color": "#5a1010", "rect": [0.04, 0.15, 0.92, 0.7]})
        out.append({"name": "rivalBar%d" % units, "layers": layers})
    return {"textures": out}


def _outputs():
    o = {"assets/prefabs/rivalRider.json": prefab, "assets/textures/rivals.json": textures}
    for name, clip in clips().items():
        o["assets/clips/rival/%s.json" % name] = (lambda c=clip: c)
    models = {
        "rivalTorso": ("riderTorso", None), "rivalFatTorso": ("riderFatTorso", None),
        "rivalUpperArm": ("riderUpperArm", None), "rivalForearm": ("riderForearm", None),
        # A black helmet with an amber visor reads as "not the player" before any jacket does.
        "rivalHead": ("riderHead", {"helmet": "#18181b", "chin": "#18181b", "visor": "#e8a21c"}),
    }
    for name, (base, colours) in models.items():
        o["assets/models/%s.json" % name] = (lambda b=base, n=name, c=colours: _white_model(b, n, c))
    return o


OUTPUTS = _outputs()
