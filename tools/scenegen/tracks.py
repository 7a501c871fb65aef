"""The three track looks: sun, atmosphere, ground and roadside scenery.

hurdleManagement keeps one of them by the level's track variant (the order
here is the order of its `tracks` list).
"""
import landforms
import road
import scenery
from nodes import comp, mesh, obj

# name, sun rotation, sun rgb, sun intensity, ambient rgb, fog rgb, fog start, fog end, ground rgb, ground texture
# The fog starts well past where a hazard must be read (about 5 s ahead at cruising speed); its end,
# past which nothing is drawn, stays where it was for the frame budget.
TRACKS = [
    ("canyonTrack", [55, -35, 0], [1.0, 0.93, 0.82], 1.05, [0.5, 0.4, 0.36], [0.78, 0.6, 0.45], 150, 320,
     [0.86, 0.6, 0.45], "dirt"),
    ("duneTrack", [62, 20, 0], [1.0, 0.98, 0.9], 1.15, [0.56, 0.56, 0.6], [0.86, 0.84, 0.78], 200, 480,
     [1.0, 0.9, 0.7], "sand"),
    ("mesaTrack", [12, 65, 0], [1.0, 0.62, 0.38], 0.85, [0.42, 0.3, 0.42], [0.62, 0.4, 0.42], 150, 380,
     [0.7, 0.46, 0.34], "dirt"),
]

# The sky of each look: zenith colour, sun disc radius (degrees), glow. Its
# horizon is the look's fog colour, so the fogged distance melts into it.
SKY = {
    "canyonTrack": ([0.36, 0.5, 0.72], 1.6, 0.55),
    "duneTrack": ([0.42, 0.62, 0.88], 1.4, 0.45),
    "mesaTrack": ([0.25, 0.2, 0.38], 2.4, 0.8),
}

LEDGE_RGB = [0.7, 0.38, 0.27]
CANYON_ROCK_RGB = [0.72, 0.45, 0.34]
DUNE_RGB = [0.98, 0.84, 0.6]
MESA_RGB = [0.55, 0.28, 0.22]
MESA_CAP_RGB = [0.42, 0.22, 0.2]
WOOD_RGB = [0.3, 0.2, 0.16]
POST_RGB = [0.92, 0.92, 0.9]
REFLECTOR_RGB = [1.0, 0.45, 0.08]

# Dune signposts on the right shoulder, every 210 from -850.
SIGN_X, SIGN_FIRST_Z, SIGN_STEP, SIGN_COUNT = 6.15, -850.0, 210.0, 9
# Mesa telegraph line on the left, a pole every 60 from -970.
POLE_X, POLE_FIRST_Z, POLE_STEP, POLE_COUNT = -1.35, -970.0, 60.0, 31


def rgba(rgb):
    return list(rgb) + [1]


def walls():
    children = []
    for row in scenery.CANYON_WALLS:
        if len(row) == 5:
            name, pos, scale, rgb, uv = row
            fields = dict(color=rgba(rgb), texture="rock", uvScale=list(uv), isStatic=True)
        else:
            name, pos, scale = row
            fields = dict(color=rgba(LEDGE_RGB), texture="rock", uvScale=[1, 1], isStatic=True)
        children.append(obj(name, mesh("box", **fields), position=pos, scale=scale))
    return obj("walls", children=children)


def scattered(group, prefix, rows, mesh_name, **fields):
    return obj(group, children=[
        obj("%s%d" % (prefix, i), mesh(mesh_name, **fields), position=pos, scale=[s, s, s], rotation=[0, turn, 0])
        for i, (pos, s, turn) in enumerate(rows)])


def dunes():
    return obj("duneField", children=[
        obj("dune%d" % i, mesh("sphere", color=rgba(DUNE_RGB), texture="sand", uvScale=[4, 4], isStatic=True),
            position=pos, scale=scale)
        for i, (pos, scale) in enumerate(scenery.DUNES)])


def signs():
    return obj("signs", children=[
        obj("sign%d" % i, mesh("signpost", isStatic=True, vertexColor=True),
            position=[SIGN_X, 0, SIGN_FIRST_Z + SIGN_STEP * i], scale=[0.8, 0.8, 0.8], rotation=[0, -15, 0])
        for i in range(SIGN_COUNT)])


def mesas():
    children = []
    for i, (pos, scale, cap_pos, cap_scale) in enumerate(scenery.MESAS):
        children.append(obj("mesa%d" % i, mesh("cylinder", color=rgba(MESA_RGB), texture="rock", uvScale=[3, 2],
                                                isStatic=True), position=pos, scale=scale))
        children.append(obj("mesaCap%d" % i, mesh("cylinder", color=rgba(MESA_CAP_RGB), isStatic=True),
                            position=cap_pos, scale=cap_scale))
    return obj("mesas", children=children)


def telegraph_poles():
    wood = dict(color=rgba(WOOD_RGB), texture="wood", isStatic=True)
    children = []
    for i in range(POLE_COUNT):
        z = POLE_FIRST_Z + POLE_STEP * i
        children.append(obj("pole%d" % i, mesh("cylinder", **wood), position=[POLE_X, 2.2, z], scale=[0.16, 2.2, 0.16]))
        children.append(obj("crossbar%d" % i, mesh("box", **wood), position=[POLE_X, 4.1, z], scale=[1.3, 0.1, 0.1]))
    return obj("telegraphPoles", children=children)


SCENERY = {
    "canyonTrack": lambda: [
        walls(),
        scattered("boulders", "rocks", scenery.CANYON_BOULDERS, "rockpile", color=rgba(CANYON_ROCK_RGB),
                  isStatic=True, vertexColor=True),
    ],
    "duneTrack": lambda: [
        dunes(),
        scattered("cacti", "cactus", scenery.CACTI, "cactus", isStatic=True, vertexColor=True),
        signs(),
    ],
    "mesaTrack": lambda: [
        mesas(),
        telegraph_poles(),
        scattered("rockpiles", "rocks", scenery.MESA_ROCKS, "rockpile", isStatic=True, vertexColor=True),
    ],
}


def roadside_posts():
    """Reflector posts on both shoulders of every look: close enough to the road to stream past."""
    white = dict(color=rgba(POST_RGB), isStatic=True)
    amber = dict(color=rgba(REFLECTOR_RGB), isStatic=True)
    children = []
    for i, (x, z) in enumerate(scenery.ROADSIDE_POSTS):
        children.append(obj("post%d" % i, mesh("box", **white), position=[x, 0.45, z], scale=[0.12, 0.9, 0.12]))
        children.append(obj("reflector%d" % i, mesh("box", **amber), position=[x, 0.78, z - 0.065],
                            scale=[0.09, 0.14, 0.02]))
    return obj("roadsidePosts", children=children)


def track(row):
    name, sun_rot, sun_rgb, intensity, ambient, fog_rgb, fog_start, fog_end, ground_rgb, ground_tex = row
    zenith, sun_size, sun_glow = SKY[name]
    return obj(name, children=[
        obj("sun", comp("Light", color=rgba(sun_rgb), intensity=intensity), rotation=sun_rot),
        obj("atmosphere", comp("RenderSettings", ambientColor=rgba(ambient), fog=True, fogColor=rgba(fog_rgb),
                               fogStart=fog_start, fogEnd=fog_end, sky=True, skyHorizonColor=rgba(fog_rgb),
                               skyZenithColor=rgba(zenith), sunSize=sun_size, sunGlow=sun_glow)),
        # The ground reaches 200 past either end of the road.
        obj("ground", mesh("plane", color=rgba(ground_rgb), texture=ground_tex, uvScale=[60, 200], isStatic=True),
            position=[road.ROAD_X, -0.01, road.middle_z()], scale=[600, 1, road.length() + 400]),
    ] + SCENERY[name]() + [landforms.landforms(name), roadside_posts()])


def track_names():
    return [row[0] for row in TRACKS]


def tracks():
    return obj("tracks", children=[track(row) for row in TRACKS])
