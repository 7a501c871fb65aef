"""Level content of the race scene: hurdle sets, ramps, pickup anchors, level rings.

The level rows themselves (which track, which hurdle set, spacing, finish)
live in src/race/LevelCatalogue; the scene holds every set at once and the
layout components keep what the level asks for.
"""
from nodes import comp, inst, obj

# x of the four lanes across the road (road centre 2.85).
LANES = (1.6, 2.35, 3.1, 3.85)
# The first set still sits on the older, wider lane spacing.
FIRST_SET_LANES = (1.45, 2.3, 3.2, 3.95)

HURDLE_KINDS = {
    "R": "roadBarrier",
    "B": "barrel",
    "C": "trafficCone",
    "W": "barrierWall",
    "M": "mine",
    "S": "smallMine",
}

# One string a set: KIND LANE[@z]. Without @z the hurdle sits at z 0 and
# hurdleManagement puts it on its grid slot; sets 5, 6, 7 and 11 keep the z
# written here (LevelCatalogue's scenePositions).
HURDLE_SETS = [
    "R0 B1 R2 B3 R0 B3",
    "R1 B0 C3 R2 B1 C0 R3",
    "R2 B1 C0 R3 B2 C1 R0 B3 C2 R1 B0 C3",
    "W3 B2 W1 B0 W3 B2",
    "W0 B3 W2 B1 W0 B3",
    "R1@-690 B0@-539 W3@-388 R2@-270 B1@-119 W0@32 R3@150 B2@301 W1@452 R0@570",
    "R2@-690 B1@-539 C0@-388 R3@-270 B2@-119 C1@32 R0@150 B3@301 C2@452 R1@570",
    "R3@-690 B2@-562.33 W1@-434.67 R0@-340 B3@-212.33 W2@-84.67 R1@10 B0@137.67 W3@265.33 R2@360 B1@487.67 W0@615.33",
    "S0 S3 S2 S1 S0 S3 S2 S1 S0 S3 S2 S1 S0 S3",
    "M1 M0 M3 M2 M1 M0 M3 M2 M1 M0 M3 M2 M1 M0 M3 M2 M1 M0 M3 M2",
    # Set 10 (levels 13 and 14, the car hunts) gives most of its slots to lane cars: world.py.
    "R2 B1 C0 R3",
    "R3@-690 B2@-591.5 W1@-493 M0@-427.5 R3@-329 B2@-230.5 W1@-165 M0@-66.5 "
    "R3@32 B2@97.5 W1@196 M0@294.5 R3@360 B2@458.5 W1@557 M0@622.5",
]

# Where hurdleManagement's grid starts (one slot spacing later than this).
HURDLE_GRID_Z = -760.0

# Pickup holders: (x, z), all 0.4 above the road.
PICKUP_ANCHORS = [(1.9, -700), (3.6, -600), (2.6, -500), (3.3, -400), (2.2, -300)]
PICKUP_HEIGHT = 0.4

# Sixteen ramps from z -600 every 40, cycling over these x.
RAMP_LANES = (2.1, 3.4, 2.75)
RAMP_COUNT = 16
RAMP_FIRST_Z = -600
RAMP_STEP = 40
# rampManagment's origin: the fixed ramps land at -700 and +450.
RAMP_LAYOUT_Z = -4600.0

# The ring marker's anchors, one a level plus one (ringLocation needs the
# list longer than the level number).
RING_ANCHORS = 17
RING_X = -1.185
RING_FIRST_Z = -872.0
RING_STEP = 1.5


def hurdle_set(index, spec):
    lanes = FIRST_SET_LANES if index == 0 else LANES
    children = []
    for i, token in enumerate(spec.split()):
        lane, _, z = token[1:].partition("@")
        prefab = HURDLE_KINDS[token[0]]
        children.append(inst(prefab, name=prefab + str(i), position=[lanes[int(lane)], 0, float(z or 0)]))
    return obj("hurdleSet%d" % index, children=children)


def hurdles():
    return obj("hurdles", children=[hurdle_set(i, s) for i, s in enumerate(HURDLE_SETS)])


def pickup_anchors():
    return obj("pickupAnchors", children=[
        obj("anchor%d" % i, position=[x, PICKUP_HEIGHT, z]) for i, (x, z) in enumerate(PICKUP_ANCHORS)])


def ramps():
    return obj("Ramps", active=False, children=[
        inst("ramp", name="Ramp%d" % i, position=[RAMP_LANES[i % len(RAMP_LANES)], 0, RAMP_FIRST_Z + RAMP_STEP * i])
        for i in range(RAMP_COUNT)])


def level_layout(track_names):
    return obj("levelLayout", comp(
        "hurdleManagement",
        tracks=["tracks/" + t for t in track_names],
        TotalHurdles=["hurdles/hurdleSet%d" % i for i in range(len(HURDLE_SETS))],
        hurdles=["pickupAnchors/anchor%d" % i for i in range(len(PICKUP_ANCHORS))],
        zPosition=HURDLE_GRID_Z,
        player="bikeParent",
    ))


def ramp_layout():
    return obj("rampLayout", comp(
        "rampManagment",
        hurdles=["Ramps/Ramp%d" % i for i in range(RAMP_COUNT)],
        hurdlesParent="Ramps",
        zPosition=RAMP_LAYOUT_Z,
    ))


def level_rings():
    return obj("levelRings", children=[
        obj("ringAnchor%d" % n, position=[RING_X, 0, RING_FIRST_Z + RING_STEP * (n - 1)])
        for n in range(1, RING_ANCHORS + 1)])


def level_ring():
    return obj(
        "levelRing",
        comp("ringLocation", levels=["levelRings/ringAnchor%d" % n for n in range(1, RING_ANCHORS + 1)]),
        comment="Level n hangs under entry n - 1 only while the list is longer than n, hence 17 entries.",
        children=[obj("hoop", comp("MeshRenderer", mesh="torus", color=[1.0, 0.78, 0.2, 1], unlit=True),
                      position=[0, 2.2, 0], scale=[7.0, 7.0, 7.0], rotation=[90, 0, 0])],
    )
