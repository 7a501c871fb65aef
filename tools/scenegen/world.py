"""The world's content in the race scene: lane and crossroad traffic, the
armed jeep, gangsters, the helicopter and road missiles, light hurdles and
flying barriers, coin rows, the magnet and the item pickups.

The prefabs themselves (laneCar, crossCar, jeep, gangster, helicopter, ...)
are hand-written files in assets/prefabs/; this module only places them.
"""
import bombs
from nodes import comp, inst, obj

# Lane traffic keeps to newLevelCarMove's lane centres.
CAR_LANES = (1.46, 2.42, 3.32, 4.11)

# Extra hurdle-set members, by set index: (prefab, x, z or None for a grid slot).
# Sets 2 (levels 3, 4) and 10 (levels 13, 14) carry lane traffic; set 4
# (level 6) and set 7 (level 10) gangster groups at the road's left edge;
# sets 1 and 3 light hurdles; set 11 (levels 15, 16) the helicopter and the
# road missiles. Slot counts bound the randomly placed sets (set 2: 18 slots,
# set 4: 8, set 10: 35, set 1: 10, set 3: 8).
SET_CONTENT = {
    1: [("lightHurdle", 2.35, None), ("lightHurdle", 3.85, None)],
    2: [("laneCar", CAR_LANES[i % 4], None) for i in (1, 2, 0, 3, 2, 1)],
    3: [("lightHurdle", 1.6, None), ("lightHurdle", 3.1, None)],
    4: [("gangster", 0.0, None), ("gangster", 0.0, None)],
    7: [("gangster", 0.0, -600), ("gangster", 0.0, -180), ("gangster", 0.0, 420), ("flyingBarrier", 4.75, 80)],
    # The car hunts ask for up to 15 cars destroyed. Of set 10's 35 slots at spacing 47 about 21
    # hold a car the bike catches before the finish (the cars drive on at 5, the last slots lie
    # past it), so 31 of them are cars: 17 to 21 within reach, whatever the draw.
    10: [("laneCar", CAR_LANES[i % 4], None) for i in (2, 0, 3, 1, 2, 3, 0, 1, 3, 2, 0, 1, 2, 0, 3, 1,
                                                         0, 2, 3, 1, 2, 0, 1, 3, 0, 2, 1, 3, 2, 0, 3)],
    11: [("helicopter", 2.85, 0), ("roadMissiles", 0.0, 0)],
}

# Set members given extra parts: the helicopter carries the bomb rocket it drops with each missile.
MEMBER_EXTRAS = {"helicopter": bombs.arm_helicopter}
# Set members that do not stand on the road: the helicopter hovers at its prefab's height
# (heliControls keeps its y), above the traffic and the bike.
MEMBER_HEIGHT = {"helicopter": bombs.HOVER_HEIGHT}

# Crossroad cars: holders at the road centre; chowkTrafficManagement gives
# each a crossroad of its own. Every third is a pair with an oncoming car.
CROSSROAD_HOLDERS = 8

# Coin rows at the start, recycling 200 ahead once passed.
COIN_ROWS = [(2.2, -735), (3.6, -700), (1.8, -668), (3.1, -630), (2.6, -597), (1.6, -565)]

# The item in each pickup anchor; the missile pickup places itself (levels 13, 14).
ANCHOR_PICKUPS = ["lifePickup", "boostPickup", "shieldPickup", "clockPickup", "ammoPickup"]
MAGNET = (2.485, 0.4, -650)
# The pacing rival rides beside the road, left of it.
PACING_X = -3.8


def extend_hurdles(hurdles):
    for index, extra in SET_CONTENT.items():
        s = hurdles["children"][index]
        base = len(s["children"])
        for k, (prefab, x, z) in enumerate(extra):
            member = inst(prefab, name="%s%d" % (prefab, base + k),
                          position=[x, MEMBER_HEIGHT.get(prefab, 0), float(z) if z is not None else 0.0])
            s["children"].append(MEMBER_EXTRAS.get(prefab, lambda i: i)(member))
    return hurdles


def fill_anchors(anchors):
    for anchor, prefab in zip(anchors["children"], ANCHOR_PICKUPS):
        anchor["children"] = [inst(prefab)]
    anchors["children"][4]["children"].append(inst("missilePickup"))
    return anchors


def crossroads():
    holders = []
    for i in range(CROSSROAD_HOLDERS):
        prefab = "crossCarPair" if i % 3 == 2 else "crossCar"
        name = ("crossCar opposite%d" if prefab == "crossCarPair" else "crossCar%d") % i
        holders.append(inst(prefab, name=name, position=[2.85, 0, 0]))
    return obj("crossTraffic",
               comp("chowkTrafficManagement", hurdles=["crossTraffic/" + h["name"] for h in holders]),
               children=holders)


def roots():
    return [
        crossroads(),
        inst("jeep", name="jeep"),
        inst("pacingRival", position=[PACING_X, 0.1, -905],
             overrides={":enemy_movement.player": "bikeParent", ":enemy_movement.wheel_r_player": "bikeParent/wheel_r"}),
        obj("coins", children=[inst("coinRow", name="coinRow%d" % i, position=[x, 0, z])
                               for i, (x, z) in enumerate(COIN_ROWS)]),
        inst("magnet", position=list(MAGNET)),
        inst("magnetEffect", overrides={":shieldPosition.bike": "bikeParent"}),
    ]


def bike_components():
    return [comp("findTarget")]


def bike_children():
    # The point coins fly to under the magnet.
    return [obj("coinPoint", tag="CoinLocation", position=[0, 0.5, 0.2])]
