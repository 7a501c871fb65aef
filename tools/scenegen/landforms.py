"""Distant landforms: low silhouettes far out beside the road on each look.

They stand well past the roadside scenery, where the fog already hazes them
towards the sky's horizon colour, so they give the view depth without
pulling the eye. Each uses a texture its look already draws with (rock,
sand), so the static batches merge them into a batch that exists: no draw
call of their own. Rows are laid out by a fixed seed so the looks stay as
they are from one run of the generator to the next.
"""
import random

import road
from nodes import mesh, obj

# Far enough out to sit in the fog, near enough (within the fog's end ahead)
# to be drawn; the road runs along z.
SIDE_X = (95.0, 175.0)     # distance from the road's centre line
STEP_Z = (110.0, 170.0)    # spacing along the road on each side

RIDGE_RGB = [0.62, 0.4, 0.34]   # canyon: jagged ridges above the walls
DUNE_RGB = [0.93, 0.8, 0.6]     # dune: long sand ranges
BUTTE_RGB = [0.5, 0.3, 0.3]     # mesa: flat-topped buttes


def rgba(rgb):
    return list(rgb) + [1]


def _rows(seed, near, far):
    """(x, z, r) along both sides of the road: r in 0..1 sizes each one."""
    rnd = random.Random(seed)
    rows = []
    for side in (-1, 1):
        z = road.ROAD_START_Z - 100 + rnd.uniform(0, STEP_Z[0])
        while z < road.ROAD_END_Z + 150:
            x = road.ROAD_X + side * rnd.uniform(near, far)
            rows.append((round(x, 2), round(z, 2), rnd.random(), rnd.uniform(0, 360)))
            z += rnd.uniform(*STEP_Z)
    return rows


def ridges():
    rock = dict(color=rgba(RIDGE_RGB), texture="rock", uvScale=[3, 2], isStatic=True)
    return obj("distantRidges", children=[
        obj("ridge%d" % i, mesh("rock", **rock), position=[x, -4, z],
            scale=[45 + 30 * r, 45 + 35 * r, 80 + 40 * r], rotation=[0, turn, 0])
        for i, (x, z, r, turn) in enumerate(_rows(1801, *SIDE_X))])


def dune_ranges():
    sand = dict(color=rgba(DUNE_RGB), texture="sand", uvScale=[6, 6], isStatic=True)
    return obj("distantDunes", children=[
        obj("duneRange%d" % i, mesh("sphere", **sand), position=[x, -6, z],
            scale=[90 + 60 * r, 34 + 26 * r, 150 + 60 * r], rotation=[0, turn * 0.1 - 18, 0])
        for i, (x, z, r, turn) in enumerate(_rows(1802, SIDE_X[0] + 70, SIDE_X[1] + 90))])


def buttes():
    rock = dict(color=rgba(BUTTE_RGB), texture="rock", uvScale=[4, 2], isStatic=True)
    children = []
    for i, (x, z, r, turn) in enumerate(_rows(1803, SIDE_X[0] + 75, SIDE_X[1] + 80)):
        h = 24 + 34 * r
        children.append(obj("butte%d" % i, mesh("cylinder", **rock), position=[x, h / 2 - 1, z],
                            scale=[60 + 50 * r, h / 2, 50 + 40 * r], rotation=[0, turn, 0]))
    return obj("distantButtes", children=children)


LANDFORMS = {
    "canyonTrack": ridges,
    "duneTrack": dune_ranges,
    "mesaTrack": buttes,
}


def landforms(track_name):
    return LANDFORMS[track_name]()
