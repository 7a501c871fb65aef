"""The helicopter's bomb rocket (levels 15, 16): a template on the helicopter,
dropped from where it sits with each missile; assets/prefabs/bombRocket.json is
the bomb itself."""
from nodes import inst

# The helicopter's hover height (assets/prefabs/helicopter.json).
HOVER_HEIGHT = 4.5
# Where the bomb leaves the helicopter, below its launcher: 3.9 over the road, which it falls
# at 6 (about 0.6 s).
DROP_POINT = [0, round(3.9 - HOVER_HEIGHT, 3), 0.8]


def arm_helicopter(helicopter):
    """Adds the bomb template to a helicopter instance and hands it to its launcher."""
    helicopter.setdefault("children", []).append(inst("bombRocket", position=DROP_POINT))
    helicopter.setdefault("overrides", {})["launcher:heliMissileShoot.bombRocket"] = "../bombRocket"
    return helicopter
