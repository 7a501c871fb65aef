"""The race scene "desert" (docs/race-scene.md): every level's content at once."""
import cameras
import effects
import hud
import levels
import rivals
import rewards
import road
import tracks
import weapons
import ragdoll
import world
from nodes import comp, inst

SKY = [0.56, 0.7, 0.86, 1]
START = [2.2, 0, -900]

SETTINGS = {
    "physics": {
        "gravity": [0, -9.81, 0],
        # hurdles among themselves, hurdles and barrels, ramps and hurdles; the thrown rider and
        # the player's bike, which stays behind where it crashed, and the thrown rider's own parts (ragdoll.py)
        "ignoreLayerPairs": [[13, 13], [13, 14], [11, 13], [ragdoll.LAYER, 9],
                             [ragdoll.LAYER, ragdoll.LAYER]],
    }
}


def race_camera():
    return inst("raceCamera", position=[2.2, 1.0, -903.2], rotation=[14, 0, 0],
                overrides={":Camera.backgroundColor": SKY, **cameras.camera_overrides()})


def player():
    return inst(
        "playerBike",
        comp("desertTrack", levelClearMode="graphics", levelClearObject="finishLine"),
        comp("revivePlayer", MainCamera="Main Camera", imageRefill="revivalOffer/ring", bundlePanel="revivalOffer",
             gameOverMode="graphics", cameraview="./cameraPoint"),
        comp("tiltControl", parentPlayer=".", sal="HUD/steering/tiltSlider", tallguy="./tallguyPlayer",
             fatguy="./playerFatguy"),
        comp("global_var"),
        *world.bike_components(),
        *weapons.bike_components(),
        position=START,
        children=[inst("flyByCamera", overrides={"AnimationCamera:Camera.backgroundColor": SKY}), *world.bike_children(),
                  *weapons.bike_children()],
        overrides={
            ":heavyBikeTurns.mainCamera": "Main Camera",
            "tallguyPlayer:heavyBikeTurnControls.mainCamera": "Main Camera",
            "playerFatguy:turnLevelcontrols.mainCamera": "Main Camera",
            "tallguyPlayer:heavyBikeTurnControls.timefinish": "finishLine",
            "playerFatguy:turnLevelcontrols.timefinish": "finishLine",
        },
    )


def scene():
    return rivals.wire({
        "name": "desert",
        "settings": SETTINGS,
        "objects": [
            hud.graphics(),
            levels.level_layout(tracks.track_names()),
            levels.ramp_layout(),
            road.road(),
            tracks.tracks(),
            world.extend_hurdles(levels.hurdles()),
            world.fill_anchors(levels.pickup_anchors()),
            levels.ramps(),
            road.finish_line(),
            levels.level_rings(),
            levels.level_ring(),
            race_camera(),
            player(),
            inst("raceHud"),
            inst("revivalOffer", children=[rewards.revival_shop()]),
            *world.roots(),
            *weapons.roots(),
            *cameras.roots(),
            *rewards.roots(),
            *effects.roots(),
        ],
    })
