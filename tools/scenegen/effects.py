"""The race's speed effects: dust behind the bike and speed lines round the view.

`RaceSpeedEffects` (src/world/) drives both and widens the camera's view at
speed; none of it feeds back into the race.
"""
from nodes import comp, obj

SPEED_LINES = 18
LINE_RGBA = [1, 0.98, 0.92, 0]


def speed_effects():
    return obj("speedEffects",
               comp("RaceSpeedEffects", bike="bikeParent", cameraObject="Main Camera", dust="./dust",
                    speedLines="./speedLines"),
               comment="Dust, speed lines, the wider view at speed and the impact jolt (docs/rendering.md).",
               children=[
                   obj("dust", comp("ParticleSystem", preset="dust", playOnAwake=False, loop=True,
                                    maxParticles=120, sizeScale=1.5)),
                   obj("speedLines", children=[
                       obj("line%d" % i, comp("LineRenderer", width=0.03, color=LINE_RGBA, useWorldSpace=True))
                       for i in range(SPEED_LINES)]),
               ])


def roots():
    return [speed_effects()]
