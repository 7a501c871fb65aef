"""The player's bike prefab: body, the two rider and bike pairs, shadows,
effects and ragdolls. heavyBikeTurns switches between the heavy bike
(tallguyPlayer) and the cruiser (playerFatguy).
"""
import mirrors
import ragdoll
import rider
import weapons
from nodes import comp, inst, mesh, obj

COMMENT = (
    "The player's bike. Instance it once in the race scene as {\"prefab\": \"playerBike\"} at the start "
    "(x 2.2, z -900). Optional overrides: \":heavyBikeTurns.mainCamera\" (the race camera view manager) and "
    "the same on both riders (\"tallguyPlayer:heavyBikeTurnControls.mainCamera\", "
    "\"playerFatguy:turnLevelcontrols.mainCamera\"), else the view manager that registered itself is used; "
    "\"tallguyPlayer:heavyBikeTurnControls.timefinish\" and \"playerFatguy:turnLevelcontrols.timefinish\" "
    "(the finish marker); optionally \"cameraPoint:cameraShake.camTransform\" (the object to shake; the bike's "
    "camera point otherwise). Add the race components of the bike root (desertTrack, tiltControl, "
    "revivePlayer...) in the instance's \"components\". The riders find the race manager on \"graphics\", the "
    "opening camera on \"AnimationCamera\" and the chase camera on \"Main Camera\" by name. Drive tuning: "
    "mass 23, drag 0.5, angular drag 2, wheel radius 0.34 (top speed = torque / radius / (mass x drag)); see "
    "heavyBikeTurns.h for the measured speeds."
)

MATERIALS = {
    "steel": {"color": [0.4275, 0.451, 0.4863, 1.0]},
    "chrome": {"color": [0.7882, 0.8078, 0.8392, 1.0]},
    "black": {"color": [0.1059, 0.1137, 0.1333, 1.0]},
    "glass": {"color": [0.5608, 0.7216, 0.8471, 1.0]},
    "leather": {"color": [0.2275, 0.149, 0.0941, 1.0]},
    "lamp": {"color": [1.0, 0.9647, 0.7843, 1.0], "unlit": True},
    "taillamp": {"color": [1.0, 0.1647, 0.102, 1.0], "unlit": True},
}

# Bike parts: (name, mesh, material, position, rotation or None, scale).
HEAVY_PARTS = [
    ("frame", "bevelBox", "steel", [0, 0.62, 0.0], [-6, 0, 0], [0.2, 0.16, 1.2]),
    ("windscreen", "bevelBox", "glass", [0, 1.08, 0.66], [-35, 0, 0], [0.34, 0.16, 0.03]),
    ("seat", "bevelBox", "black", [0, 0.84, -0.3], None, [0.3, 0.09, 0.52]),
    ("engine", "bevelBox", "steel", [0, 0.42, 0.06], None, [0.34, 0.3, 0.44]),
    ("cylinders", "bevelBox", "chrome", [0, 0.5, 0.2], None, [0.46, 0.14, 0.2]),
    ("radiator", "bevelBox", "black", [0, 0.58, 0.42], [-10, 0, 0], [0.3, 0.22, 0.05]),
    ("fork_left", "cylinder", "chrome", [-0.1, 0.6, 0.68], [-24, 0, 0], [0.05, 0.3, 0.05]),
    ("fork_right", "cylinder", "chrome", [0.1, 0.6, 0.68], [-24, 0, 0], [0.05, 0.3, 0.05]),
    ("handlebar", "cylinder", "black", [0, 1.0, 0.52], [0, 0, 90], [0.05, 0.32, 0.05]),
    ("headlight", "sphere", "lamp", [0, 0.86, 0.8], None, [0.17, 0.15, 0.08]),
    ("swingarm", "bevelBox", "steel", [0, 0.36, -0.45], None, [0.28, 0.07, 0.56]),
    ("exhaust", "cylinder", "chrome", [0.2, 0.4, -0.45], [80, 0, 0], [0.11, 0.3, 0.11]),
    ("taillight", "bevelBox", "taillamp", [0, 0.88, -0.83], None, [0.16, 0.05, 0.03]),
]
CRUISER_PARTS = [
    ("frame", "bevelBox", "black", [0, 0.5, -0.05], None, [0.18, 0.12, 1.4]),
    ("seat", "bevelBox", "leather", [0, 0.68, -0.38], None, [0.4, 0.09, 0.5]),
    ("backrest", "bevelBox", "leather", [0, 0.88, -0.66], [-12, 0, 0], [0.26, 0.3, 0.06]),
    ("engine", "cylinder", "chrome", [0, 0.42, 0.05], [0, 0, 90], [0.36, 0.22, 0.36]),
    ("v_twin_front", "cylinder", "chrome", [0, 0.56, 0.14], [25, 0, 0], [0.14, 0.26, 0.14]),
    ("v_twin_rear", "cylinder", "chrome", [0, 0.56, -0.06], [-25, 0, 0], [0.14, 0.26, 0.14]),
    ("fork_left", "cylinder", "chrome", [-0.1, 0.66, 0.78], [-32, 0, 0], [0.05, 0.42, 0.05]),
    ("fork_right", "cylinder", "chrome", [0.1, 0.66, 0.78], [-32, 0, 0], [0.05, 0.42, 0.05]),
    ("handlebar", "cylinder", "chrome", [0, 1.04, 0.6], [0, 0, 90], [0.05, 0.42, 0.05]),
    ("headlight", "sphere", "lamp", [0, 0.9, 0.86], None, [0.22, 0.22, 0.14]),
    ("pipe_upper", "cylinder", "chrome", [0.22, 0.36, -0.45], [86, 0, 0], [0.09, 0.42, 0.09]),
    ("pipe_lower", "cylinder", "chrome", [0.22, 0.26, -0.38], [88, 0, 0], [0.09, 0.42, 0.09]),
    ("saddlebag", "bevelBox", "leather", [-0.24, 0.58, -0.72], None, [0.14, 0.26, 0.4]),
]
# Painted parts under "paint" (the controller's bikeMat): (name, mesh, position, rotation or None, scale).
HEAVY_PAINT = [
    ("bike_crb", "bevelBox", [0, 0.72, 0.28], None, [0.42, 0.26, 0.55]),
    ("front_fender", "wedge", [0, 0.5, 0.78], [0, 180, 0], [0.2, 0.08, 0.3]),
    ("fairing", "wedge", [0, 0.86, 0.62], [0, 180, 0], [0.46, 0.36, 0.34]),
    ("tail", "wedge", [0, 0.86, -0.66], None, [0.3, 0.16, 0.32]),
]
CRUISER_PAINT = [
    ("bike_body", "sphere", [0, 0.78, 0.22], None, [0.36, 0.26, 0.66]),
    ("fender", "wedge", [0, 0.62, -0.9], None, [0.34, 0.22, 0.42]),
    ("front_fender", "wedge", [0, 0.56, 0.98], [0, 180, 0], [0.22, 0.12, 0.34]),
]
HEAVY_PAINTS = ["heavyyellow", "heavyred", "heavygrey", "heavyblue", "heavyblack"]
CRUISER_PAINTS = ["harleyyellow", "harleyred", "harleygrey", "harleyblue", "harleyblack"]
SHIRTS = ["shirt%d" % i for i in range(1, 11)]
CRUISER_PELVIS = [0, 0.47, -0.2533]
WHITE = [1.0, 1.0, 1.0, 1.0]


def body(name, parts, paint_parts, paint):
    children = [obj(n, mesh(m, **MATERIALS[mat]), position=pos, rotation=rot, scale=scale)
                for n, m, mat, pos, rot, scale in parts]
    children.append(obj("paint", children=[
        obj(n, mesh(m, color=WHITE, texture=paint), position=pos, rotation=rot, scale=scale)
        for n, m, pos, rot, scale in paint_parts]))
    return obj(name, position=[0, -0.0667, 0], scale=[0.66667, 0.66667, 0.66667], children=children)


def wheel(name, position, scale):
    return obj(name, mesh("bikeWheel"), position=position, scale=[scale] * 3)


def nitro(name, x, y, z):
    return obj(name, active=False, position=[x, y, z], children=[
        obj("core", mesh("cylinder", color=[1.0, 0.93, 0.6, 1.0], unlit=True),
            position=[0, 0, -0.12], rotation=[90, 0, 0], scale=[0.07, 0.22, 0.07]),
        obj("glow", mesh("sphere", color=[1.0, 0.45, 0.08, 1.0], unlit=True),
            position=[0, 0, -0.18], rotation=[90, 0, 0], scale=[0.12, 0.3, 0.12]),
    ])


def shadow(name, y, size, opacity, active=None):
    # A flat blob: the box only casts the shadow.
    return obj(name, active=active, position=[0, y, 0], children=[
        obj("blob", mesh("box", castShadow=True, shadowSize=size, shadowOpacity=opacity), scale=[0.001] * 3)])


def sounds():
    return [
        obj("raceSound", comp("AudioSource", enabled_=False, clip="engine", loop=True, playOnAwake=True, volume=0.8)),
        obj("rampSound", comp("AudioSource", enabled_=False, clip="rampLoop", loop=True, playOnAwake=True,
                              volume=0.7)),
    ]


def controls(type_, body_name, paints, ragdoll, **extra):
    return comp(type_, player=".", mainCamera=None, raceSound="./raceSound", rampSound="./rampSound",
                nitroLeft="./nitroLeft", nitroRight="./nitroRight", shadow="./shadow", hand=rider.HAND,
                leg=rider.LEG, front="../wheel_f", rear="../wheel_r", bikerMat="./biker-v3",
                bikeMat="./%s/paint" % body_name, shirts=SHIRTS, bikeTexture=paints,
                ragdollprefab="../ragdolls/" + ragdoll, **extra)


# Each rider is an instance of the rider prefab (rider.py) with its controller
# and its bike added; the prefab's animation and voice come first.
def heavy_rider():
    return inst("rider",
               controls("heavyBikeTurnControls", "bike_crb", HEAVY_PAINTS, "ragdollTall",
                        frontWheel="./frontWheel", rearWheel="./rearWheel"),
               name="tallguyPlayer",
               scale=[1.5, 1.5, 1.5],
               children=[body("bike_crb", HEAVY_PARTS, HEAVY_PAINT, HEAVY_PAINTS[0]),
                         wheel("frontWheel", [0, 0.1533, 0.52], 0.64706),
                         wheel("rearWheel", [0, 0.16, -0.48], 0.66667),
                         nitro("nitroLeft", -0.1467, 0.2, -0.5), nitro("nitroRight", 0.1467, 0.2, -0.5),
                         shadow("shadow", -0.0567, [0.55, 0.8], 0.22),
                         mirrors.bone01("leftCamView", "rightCamView")] + sounds() + weapons.rider_children(True))


def cruiser_rider():
    # The cruiser's rider sits lower and further back, and is the heavier build.
    return inst("rider",
               controls("turnLevelcontrols", "bike_body", CRUISER_PAINTS, "ragdollFat",
                        WheelFL="./WheelFL", WheelRL="./WheelRL", shadowLevelClear="./shadowLevelClear",
                        scorePopup="../popups/scorePopup"),
               name="playerFatguy",
               scale=[1.5, 1.5, 1.5],
               overrides=rider.overrides(pelvis_position=CRUISER_PELVIS, torso="riderFatTorso"),
               children=[body("bike_body", CRUISER_PARTS, CRUISER_PAINT, CRUISER_PAINTS[0]),
                         wheel("WheelFL", [0, 0.1333, 0.6333], 0.58824),
                         wheel("WheelRL", [0, 0.1533, -0.5667], 0.64706),
                         nitro("nitroLeft", -0.1467, 0.1333, -0.6333), nitro("nitroRight", 0.1467, 0.1333, -0.6333),
                         shadow("shadow", -0.0567, [0.55, 0.8], 0.22)] + sounds()
               + [shadow("shadowLevelClear", -0.0567, [0.9, 2.4], 0.3, active=False),
                  mirrors.bone01("harleyLeftView", "harleyRightView")] + weapons.rider_children(False))


def player_bike():
    return obj(
        "bikeParent",
        comp("Rigidbody", mass=23.0, drag=0.5, angularDrag=2.0, constraints=64),
        comp("BoxCollider", center=[0, 0.75, 0.05], size=[0.5, 0.7, 1.9]),
        comp("AudioSource", clip="death", loop=False, playOnAwake=False),
        comp("heavyBikeTurns", tallguy="./tallguyPlayer", fatguy="./playerFatguy", parent=".", wheel_r="./wheel_r",
             COM="./COM", shieldEffect="./shieldEffect", explosion="./explosion", camshakeScript="./cameraPoint",
             heavyBike_shadow="./heavyBike_shadow", harleyBike_shadow="./harleyBike_shadow", mainCamera=None),
        comment=COMMENT,
        tag="Player",
        layer=9,
        position=[0, 0, 0],
        children=[
            obj("COM", position=[0, 0.3, 0]),
            obj("wheel_f", comp("WheelCollider", radius=0.34, suspensionDistance=0.3), position=[0, 0.39, 0.78]),
            obj("wheel_r", comp("WheelCollider", radius=0.34, suspensionDistance=0.3), position=[0, 0.39, -0.72]),
            heavy_rider(),
            cruiser_rider(),
            shadow("heavyBike_shadow", -0.09, [0.8, 2.1], 0.3),
            shadow("harleyBike_shadow", -0.09, [0.9, 2.4], 0.3),
            obj("shieldEffect", mesh("sphere", color=[0.35, 0.75, 1.0, 0.35], unlit=True), active=False,
                position=[0, 0.85, 0.05], scale=[1.5, 1.9, 2.6]),
            obj("explosion", comp("ParticleSystem", preset="explosion", loop=False, playOnAwake=True), active=False,
                position=[0, 0.6, 0.8]),
            obj("cameraPoint", comp("cameraShake", enabled_=False), position=[0, 2.2, -4.6]),
            obj("ragdolls", active=False, children=[
                ragdoll.ragdoll("ragdollTall", "riderTorso", "biker-v3"),
                ragdoll.ragdoll("ragdollFat", "riderFatTorso", "biker_fat-01", pelvis_position=CRUISER_PELVIS),
            ]),
            obj("popups", active=False, children=[obj("scorePopup", comp("floatingScore", fontSize=40.0))]),
        ],
    )
