"""The road every track shares, and the finish line."""
from nodes import comp, mesh, obj

ROAD_X = 2.85          # centre line
ROAD_WIDTH = 4.4
ROAD_START_Z = -1000.0
ROAD_END_Z = 900.0
SEGMENTS = 10          # asphalt and shoulders are laid in equal pieces
SHOULDER_X = (-0.05, 5.75)
SHOULDER_WIDTH = 1.4
EDGE_LINE_X = (0.73, 4.97)

ASPHALT = dict(color=[0.82, 0.8, 0.78, 1], texture="road", uvScale=[1, 40], isStatic=True)
SHOULDER = dict(color=[0.78, 0.66, 0.5, 1], texture="dirt", uvScale=[1, 60], isStatic=True)
EDGE_LINE = dict(color=[0.95, 0.93, 0.85, 1], isStatic=True, unlit=True)


def length():
    return ROAD_END_Z - ROAD_START_Z


def middle_z():
    return (ROAD_START_Z + ROAD_END_Z) / 2


def road():
    piece = length() / SEGMENTS
    children = []
    for i in range(SEGMENTS):
        z = ROAD_START_Z + piece * (i + 0.5)
        children.append(obj("asphalt%d" % i, mesh("plane", **ASPHALT),
                            position=[ROAD_X, 0.002, z], scale=[ROAD_WIDTH, 1, piece]))
        for side, x in zip("LR", SHOULDER_X):
            children.append(obj("shoulder%s%d" % (side, i), mesh("plane", **SHOULDER),
                                position=[x, 0.001, z], scale=[SHOULDER_WIDTH, 1, piece]))
    for side, x in zip("LR", EDGE_LINE_X):
        children.append(obj("edgeLine" + side, mesh("plane", **EDGE_LINE),
                            position=[x, 0.004, middle_z()], scale=[0.06, 1, length()]))
    # The ground collider reaches 100 past either end of the road.
    return obj("road", comp("BoxCollider", size=[80, 1, length() + 200], center=[ROAD_X, -0.5, middle_z()]),
               children=children)


POLE = dict(color=[0.9, 0.9, 0.92, 1], texture="metal")


def finish_line():
    # desertTrack moves it to the level's finish z.
    return obj(
        "finishLine",
        comp("BoxCollider", size=[6.4, 4, 0.6], center=[0, 2, 0], isTrigger=True),
        tag="Finish",
        position=[ROAD_X, -0.075, -300],
        children=[
            obj("poleL", mesh("cylinder", **POLE), position=[-2.6, 1.6, 0], scale=[0.2, 1.6, 0.2]),
            obj("poleR", mesh("cylinder", **POLE), position=[2.6, 1.6, 0], scale=[0.2, 1.6, 0.2]),
            obj("banner", mesh("box", texture="finish", uvScale=[6, 1]), position=[0, 3.0, 0], scale=[5.4, 0.7, 0.08]),
            obj("stripe", mesh("plane", texture="finish", uvScale=[8, 1]), position=[0, 0.085, 0],
                scale=[4.4, 1, 0.6]),
        ],
    )
