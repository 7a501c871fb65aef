"""The player's weapons: weapon models, where each copy sits on the rider
figures, the attack models, the weapon HUD, the purchase panels, the shot
effects and the car-hunt missile (src/weapons/weaponAI).

Paths below a figure follow what weaponAI binds (B = Bip01/Bip01 Pelvis/Bip01
Spine, S = B/Bip01 Spine1, L and R the hands):
- riding figure (the rider prefab): S/"baseball bat", S/"long bat", S/"Axe"
  and S/"geo_axe" (heavy and cruiser names), S/"shotgun/Shotgun_Mesh",
  B/"RootNode(0)/Bip01 Pelvis 1/pistol", B/"missileLauncher"; all hidden until
  weaponAI shows the selected ones, so other figures built on the prefab
  carry nothing visible.
- attack models (tallWeaponised, fatWeaponised): the same holsters, the
  in-hand copies with their trails, the ray points, and the launcher.
"""
import rewards
from nodes import comp, inst, mesh, obj

WOOD = [0.69, 0.48, 0.24, 1]
GRIP = [0.12, 0.1, 0.09, 1]
STEEL = [0.72, 0.74, 0.78, 1]
DARK = [0.16, 0.16, 0.18, 1]
OLIVE = [0.33, 0.38, 0.2, 1]
TRAIL_WHITE = [1, 1, 0.9, 0.5]
TRAIL_ORANGE = [1, 0.6, 0.15, 0.55]

ATTACK_CLIPS = ["weapon/axe_left", "weapon/axe_right", "weapon/pistel", "weapon/shotgun", "weapon/missile",
                "rider/race"]
LONG_BAT_SKINS = ["longBatBlue", "longBatRed", "longBatYellow"]
# Lane boundaries across the road (x from 1.15 to 4.5), right to left.
LANES = {"lane1": 3.66, "lane2": 2.83, "lane3": 1.99}


def part(name, mesh_name, position, scale, color, rotation=None, **fields):
    return obj(name, mesh(mesh_name, color=color, **fields), position=position, rotation=rotation, scale=scale)


# Weapon models, each a prefab; held ones run along the hand's -y.
MODELS = {
    "weaponBaseballBat": obj("baseball bat", children=[
        part("barrel", "cylinder", [0, -0.3, 0], [0.06, 0.2, 0.06], WOOD),
        part("handle", "cylinder", [0, -0.06, 0], [0.035, 0.07, 0.035], GRIP)]),
    "weaponLongBat": obj("long bat", children=[
        part("barrel", "cylinder", [0, -0.4, 0], [0.065, 0.28, 0.065], [1, 1, 1, 1], texture=LONG_BAT_SKINS[0]),
        part("handle", "cylinder", [0, -0.06, 0], [0.035, 0.07, 0.035], GRIP)]),
    "weaponAxe": obj("Axe", children=[
        part("haft", "cylinder", [0, -0.25, 0], [0.035, 0.25, 0.035], WOOD),
        part("head", "box", [0.07, -0.46, 0], [0.16, 0.1, 0.025], STEEL),
        part("edge", "box", [0.155, -0.46, 0], [0.02, 0.13, 0.02], [0.95, 0.95, 0.98, 1])]),
    "weaponPistol": obj("pistol", children=[
        part("grip", "box", [0, -0.03, 0], [0.03, 0.07, 0.04], DARK),
        part("slide", "box", [0, 0.01, 0.05], [0.035, 0.035, 0.12], [0.25, 0.25, 0.28, 1])]),
    "weaponShotgun": obj("Shotgun_Mesh", children=[
        part("stock", "box", [0, 0, -0.12], [0.04, 0.06, 0.18], WOOD),
        part("barrel", "cylinder", [0, 0.01, 0.14], [0.035, 0.2, 0.035], DARK, rotation=[90, 0, 0]),
        part("pump", "box", [0, -0.02, 0.1], [0.045, 0.035, 0.1], WOOD)]),
    "weaponLauncher": obj("missileLauncher", children=[
        part("tube", "cylinder", [0, 0, 0], [0.11, 0.32, 0.11], OLIVE, rotation=[90, 0, 0]),
        part("muzzleRing", "cylinder", [0, 0, 0.3], [0.13, 0.03, 0.13], DARK, rotation=[90, 0, 0]),
        part("sight", "box", [0.07, 0.06, 0.05], [0.03, 0.05, 0.06], DARK)]),
    "weaponMissile": obj("inner missile", children=[
        part("body", "cylinder", [0, 0, 0], [0.07, 0.16, 0.07], [0.85, 0.85, 0.8, 1], rotation=[90, 0, 0]),
        part("tip", "cone", [0, 0, 0.2], [0.07, 0.08, 0.07], [0.9, 0.2, 0.1, 1], rotation=[90, 0, 0])]),
}


def raw(o):
    """A ready object for the rider skeleton's builder (rider.build)."""
    return ("raw", o)


def trail(name, length, color):
    # A translucent ribbon along the swing; swingTrail shows and fades it.
    return obj(name, comp("swingTrail"), children=[
        obj("ribbon", mesh("box", color=color, unlit=True), active=False,
            position=[0, -length * 0.55, 0.12], scale=[0.02, length, 0.16])])


def spine1_holsters(axe_names, active=None):
    return [inst("weaponBaseballBat", name="baseball bat", active=active, position=[0.12, 0.1, -0.14],
                 rotation=[0, 0, 155]),
            inst("weaponLongBat", name="long bat", active=active, position=[0.12, 0.1, -0.15], rotation=[0, 0, 155])] + \
        [inst("weaponAxe", name=n, active=active, position=[-0.12, 0.1, -0.14], rotation=[0, 0, -155])
         for n in axe_names] + \
        [obj("shotgun", position=[0, 0.02, -0.16], children=[
            inst("weaponShotgun", name="Shotgun_Mesh", active=active, rotation=[-60, 0, 0])])]


def pistol_holster(root_name, active=None):
    return obj(root_name, children=[obj("Bip01 Pelvis 1", children=[
        inst("weaponPistol", name="pistol", active=active, position=[0.16, -0.08, 0], rotation=[80, 0, 0])])])


def hand_items(heavy, left):
    side = "Left" if left else "Right"
    if heavy:
        bat = obj("basebat %sInner" % side, active=False, children=[
            inst("weaponBaseballBat", name="skin"), inst("weaponLongBat", name="longBat"),
            trail("batLeft trail" if left else "batRight trail", 0.55, TRAIL_WHITE)])
    else:
        bat = obj("baseball bat left" if left else "baseball bat right", active=False, children=[
            inst("weaponBaseballBat", name="basebat LeftInner" if left else "basebat RightInner"),
            inst("weaponLongBat", name="longBat"),
            trail("baseball left Trail" if left else "bat right Trail", 0.55, TRAIL_WHITE)])
    items = [bat,
             inst("weaponAxe", name="geo_axe left" if left else "geo_axe right", active=False,
                  children=[trail("axe left Trail" if left else "axe right Trail", 0.5, TRAIL_ORANGE)]),
             obj("left raycast" if left else "right raycast", position=[0, -0.5, 0])]
    if not left:
        items += [inst("weaponPistol", name="pistol LeftInner" if heavy else "pistol", active=False,
                       position=[0, -0.05, 0.03], rotation=[-30, 0, 0]),
                  inst("weaponShotgun", name="Shotgun inner" if heavy else "Shotgun_Mesh", active=False,
                       position=[0, -0.05, 0.05], rotation=[-30, 0, 0])]
    return items


def _bone(node, name):
    for c in node[4]:
        if c[0] == "bone" and c[1] == name:
            return c
    raise KeyError(name)


def _spine(root):
    return _bone(_bone(root, "Bip01 Pelvis"), "Bip01 Spine")


def _hand(spine1, side):
    neck = _bone(spine1, "Bip01 Neck")
    return _bone(_bone(_bone(_bone(neck, "Bip01 %s Clavicle" % side), "Bip01 %s UpperArm" % side),
                       "Bip01 %s Forearm" % side), "Bip01 %s Hand" % side)


def add_holsters(root):
    """The riding figure's holstered copies, hidden; called by rider.prefab()."""
    spine = _spine(root)
    spine1 = _bone(spine, "Bip01 Spine1")
    spine1[4].extend(raw(o) for o in spine1_holsters(["Axe", "geo_axe"], active=False))
    spine[4].append(raw(pistol_holster("RootNode(0)", active=False)))
    spine[4].append(raw(inst("weaponLauncher", name="missileLauncher", active=False, position=[0.0, 0.3, -0.2],
                             rotation=[-10, 0, 0])))


def attack_model(heavy):
    import rider
    root = rider.skeleton() if heavy else rider.skeleton(pelvis_position=[0, 0.47, -0.2533], torso="riderFatTorso")
    spine = _spine(root)
    spine1 = _bone(spine, "Bip01 Spine1")
    spine1[4].extend(raw(o) for o in spine1_holsters(["Axe"]))
    spine[4].append(raw(pistol_holster("RootNode" if heavy else "RootNode(0)")))
    _hand(spine1, "L")[4].extend(raw(o) for o in hand_items(heavy, True))
    _hand(spine1, "R")[4].extend(raw(o) for o in hand_items(heavy, False))
    launcher = inst("weaponLauncher", name="missileLauncher" if heavy else "missile launcher",
                    position=[0.26, 1.0, -0.05], rotation=[-8, 0, 0])
    missile = inst("weaponMissile", name="inner missile" if heavy else "missile inner", active=False,
                   position=[0.26, 1.0, 0.05])
    extra = [launcher, missile] if heavy else [obj("group1", children=[launcher, missile])]
    name = "tallWeaponised" if heavy else "fatWeaponised"
    return obj(name, comp("Animation", clips=ATTACK_CLIPS), active=False,
               comment="The attack model: the rider with its weapons, playing the attack clips. "
                       "Generated by tools/scenegen (weapons.py).",
               children=[rider.skin(root), rider.build(root)] + extra)


def rider_children(heavy):
    """Added below each rider instance of the bike: its attack model."""
    return [inst("tallWeaponised" if heavy else "fatWeaponised")]


def _rect(amin, amax, omin, omax):
    return comp("UIRect", anchorMin=amin, anchorMax=amax, offsetMin=omin, offsetMax=omax)


FULL = _rect([0, 0], [1, 1], [0, 0], [0, 0])


def _text(name, t, size, r, color=(1, 1, 1, 1), align="center", bold=False):
    return obj(name, r, comp("Text", text=t, fontSize=size, color=list(color), alignment=align,
                             verticalAlignment="middle", bold=bold))


def _button(name, r, op, color, sprite=None, children=None):
    image = {"color": color, "raycastTarget": True}
    if sprite:
        image["sprite"] = sprite
    return obj(name, r, comp("Image", **image),
               comp("Button", onClick={"target": "bikeParent", "component": "weaponAI", "operation": op}),
               children=children)


def _bat_label():
    return [_text("label", "BAT", 24, FULL, [0.15, 0.1, 0.05, 1], bold=True)]


# Screen layout (top-left origin): the swings beside the steering buttons, fire
# above the right one, shield and boost under the steering setting.
def weapon_hud():
    return obj("weaponHud", FULL, comp("Canvas", sortOrder=11),
               comment="The weapon and power-up buttons of the race screen, bound to the bike's weaponAI.",
               children=[
                   obj("weaponButtons", FULL, children=[
                       _button("batLeft", _rect([0, 0.5], [0, 0.5], [200, 50], [300, 150]), "AxeAttack_Left",
                               [0.95, 0.9, 0.8, 0.9], "circle", _bat_label()),
                       _button("batRight", _rect([1, 0.5], [1, 0.5], [-300, 50], [-200, 150]), "AxeAttack_Right",
                               [0.95, 0.9, 0.8, 0.9], "circle", _bat_label()),
                       _button("fire", _rect([1, 0.5], [1, 0.5], [-130, -110], [-20, 0]), "WeaponFire",
                               [1, 0.55, 0.15, 0.95], "ammunition"),
                       # On a plate, as every race text: it reads on the bright dune.
                       obj("bullets", _rect([1, 0.5], [1, 0.5], [-210, -80], [-135, -30]),
                           comp("Panel", color=[0.07, 0.05, 0.04, 0.86], raycastTarget=False),
                           comp("Text", text="20", fontSize=30, color=[1, 0.95, 0.6, 1], alignment="center",
                                verticalAlignment="middle", bold=True))]),
                   obj("shieldButton", _rect([0, 0.5], [0, 0.5], [280, -115], [340, -55]),
                       comp("Image", color=[0.4, 0.8, 1, 0.95], sprite="shield", raycastTarget=True),
                       comp("Button", onClick={"target": "bikeParent", "component": "weaponAI",
                                               "operation": "shieldBtnClicked"})),
                   obj("boostBG", _rect([0, 0.5], [0, 0.5], [20, -115], [260, -55]), children=[
                       _button("boostButton", _rect([0, 0], [0, 1], [0, 0], [60, 0]), "BoostClick",
                               [1, 0.8, 0.2, 0.95], "boost"),
                       obj("bar", _rect([0, 0.5], [1, 0.5], [70, -12], [0, 12]),
                           comp("Panel", color=[0.1, 0.08, 0.06, 0.75], raycastTarget=False), children=[
                               obj("fill", _rect([0, 0], [1, 1], [3, 3], [-3, -3]),
                                   comp("Image", color=[1, 0.7, 0.1, 1], fillMethod="horizontal", fillAmount=1.0))])]),
                   obj("carsLeft", _rect([0.5, 1], [0.5, 1], [-150, -130], [150, -80]),
                       comp("Panel", color=[0.1, 0.05, 0.03, 0.86], raycastTarget=False), children=[
                           _text("caption", "CARS LEFT", 22, _rect([0, 0], [0.65, 1], [10, 0], [0, 0]),
                                 [1, 0.9, 0.7, 1], "left", True),
                           _text("carHitText", "0", 30, _rect([0.65, 0], [1, 1], [0, 0], [-10, 0]),
                                 [1, 0.4, 0.2, 1], "right", True)]),
               ])


def _panel(name, title, body, icon):
    return obj(name, _rect([0.5, 0.5], [0.5, 0.5], [-300, -170], [300, 170]),
               comp("Panel", color=[0.12, 0.09, 0.07, 0.96], raycastTarget=True), active=False, children=[
                   obj("icon", _rect([0, 0], [0, 0], [24, 20], [114, 110]),
                       comp("Image", sprite=icon, color=[1, 0.85, 0.3, 1])),
                   _text("title", title, 38, _rect([0, 0], [1, 0], [130, 20], [-20, 90]), [1, 0.85, 0.3, 1],
                         "left", True),
                   _text("body", body, 24, _rect([0, 0], [1, 1], [30, 110], [-30, -155]), [0.95, 0.92, 0.85, 1],
                         "left"),
                   _button("close", _rect([0.5, 1], [0.5, 1], [-130, -80], [130, -20]), "closeBundle",
                           [0.35, 0.78, 0.3, 1], None,
                           [_text("label", "Back to the race", 26, FULL, [1, 1, 1, 1], bold=True)])]
               + [c for c in [rewards.race_shop(name)] if c])


def purchase_panels():
    return obj("purchasePanels", FULL, comp("Canvas", sortOrder=20),
               comment="The four offers that freeze the race, and the wallet shown with them.",
               children=[
                   _panel("ammoPanel", "Out of ammunition",
                          "Your gun is empty. Pick up ammunition on the road, or get more in the shop.", "ammunition"),
                   _panel("shieldPanel", "No shields left", "Shields are picked up on the road and sold in the shop.",
                          "shield"),
                   _panel("boostPanel", "No boosts left", "Boosts are picked up on the road and sold in the shop.",
                          "boost"),
                   _panel("missilePanel", "No missiles left",
                          "Missiles are picked up on the road and sold in the shop.", "missile"),
                   obj("cashBg", _rect([1, 1], [1, 1], [-260, -80], [-20, -20]),
                       comp("Panel", color=[0.1, 0.08, 0.06, 0.85], raycastTarget=False), active=False, children=[
                           obj("coin", _rect([0, 0], [0, 1], [8, 6], [56, -6]),
                               comp("Image", sprite="coin", color=[1, 0.85, 0.2, 1])),
                           _text("totalCoinsText", "0", 30, _rect([0, 0], [1, 1], [64, 0], [-12, 0]),
                                 [1, 0.9, 0.4, 1], "right", True)]),
               ])


def player_missile():
    return obj("playerMissile",
               comp("SphereCollider", radius=0.4, isTrigger=True),
               comp("Rigidbody", isKinematic=True, useGravity=False),
               comp("missileScript", bike="bikeParent"),
               active=False, comment="The car-hunt missile the launcher releases.",
               children=[
                   part("body", "cylinder", None, [0.14, 0.3, 0.14], [0.85, 0.85, 0.8, 1], rotation=[90, 0, 0]),
                   part("tip", "cone", [0, 0, 0.38], [0.14, 0.16, 0.14], [0.9, 0.2, 0.1, 1], rotation=[90, 0, 0]),
                   part("flame", "cone", [0, 0, -0.4], [0.12, 0.3, 0.12], [1, 0.6, 0.1, 1], rotation=[-90, 0, 0],
                        unlit=True)])


def jeep_rocket():
    # Flies at the bike along its own axis (+z of the rocket).
    return obj("jeepRocket",
               comp("SphereCollider", radius=0.3, isTrigger=True),
               comp("Rigidbody", isKinematic=True, useGravity=False),
               comp("RocketDestroy"),
               tag="rocket", comment="One of the jeep's rockets; the launcher copies it.",
               children=[
                   part("body", "cylinder", None, [0.12, 0.28, 0.12], [0.5, 0.52, 0.45, 1], rotation=[90, 0, 0]),
                   part("tip", "cone", [0, 0, 0.34], [0.12, 0.14, 0.12], [0.85, 0.15, 0.1, 1], rotation=[90, 0, 0]),
                   part("flame", "cone", [0, 0, -0.38], [0.14, 0.35, 0.14], [1, 0.65, 0.15, 1], rotation=[-90, 0, 0],
                        unlit=True),
                   obj("trail", comp("ParticleSystem", preset="smoke"), position=[0, 0, -0.5])])


def hit_burst():
    # The template of the flash where a blow or shot lands; kept hidden.
    return obj("hitBurst", comp("ParticleSystem", preset="sparkle", loop=False, playOnAwake=True), active=False,
               children=[obj("flash", mesh("sphere", color=[1, 0.9, 0.4, 0.85], unlit=True), scale=[0.5, 0.5, 0.5])])


def test_laser():
    # A developer's tool: T arms it, the fire key holds it on.
    return obj("testLaser", comp("LineRenderer", width=0.03, color=[1, 0.1, 0.1, 1]), comp("LaserScript", line="."),
               position=[0, 1.2, 0.6])


def launcher(name, pellets, flash_scale):
    return obj(name, comp("projectileLauncher", muzzleFlash="./flash", tracer="./tracer", pellets=pellets),
               position=[0.3, 1.4, 0.9], children=[
                   obj("flash", mesh("sphere", color=[1, 0.85, 0.3, 1], unlit=True), active=False, scale=flash_scale),
                   obj("tracer", mesh("box", color=[1, 0.95, 0.5, 1], unlit=True), active=False,
                       scale=[0.07, 0.07, 2.2])])


def bike_children():
    """Added below the bike instance in the race scene: the shot effects and
    the missile, which flies ahead of the bike at 30 beyond the bike's own speed."""
    return [inst("pistolControl"), inst("shotgunControl"), inst("playerMissile"), test_laser(), hit_burst()]


def bike_components():
    """The weapon system on the bike instance, wired to the HUD, the panels and the rivals."""
    import rivals
    return [comp("weaponAI", **LANES,
                 leftBike=rivals.LEFT, rightBike=rivals.RIGHT,
                 batColor=LONG_BAT_SKINS,
                 pistolControl="./pistolControl", shotgunControl="./shotgunControl",
                 rocket="./playerMissile", mainCamera="Main Camera", hitEffect="./hitBurst",
                 axeLeft="weaponHud/weaponButtons/batLeft", axeRight="weaponHud/weaponButtons/batRight",
                 axeLeftLabel="weaponHud/weaponButtons/batLeft/label",
                 axeRightLabel="weaponHud/weaponButtons/batRight/label",
                 bulletBtnBG="weaponHud/weaponButtons/fire", bullets="weaponHud/weaponButtons/bullets",
                 carHitText="weaponHud/carsLeft/carHitText", canvas="weaponHud/weaponButtons",
                 boostBG="weaponHud/boostBG", boostFG="weaponHud/boostBG/bar/fill",
                 boostPanel="purchasePanels/boostPanel", ammoPanel="purchasePanels/ammoPanel",
                 shieldPanel="purchasePanels/shieldPanel", missilePanel="purchasePanels/missilePanel",
                 cashBg="purchasePanels/cashBg", totalCoinsText="purchasePanels/cashBg/totalCoinsText")]


# Cardboard boxes standing in the lanes; riding through one knocks it away (Hit).
BOXES = [(1.6, -640), (3.1, -520), (2.35, -330), (3.85, -150), (1.6, 40), (3.1, 260), (2.35, 480), (3.85, 650)]


def roadside_boxes():
    return obj("roadsideBoxes", comment="Breakables in the lanes; they tumble away when the bike rides through.",
               children=[obj("box%d" % i, comp("BoxCollider", size=[0.6, 0.6, 0.6], center=[0, 0.3, 0], isTrigger=True),
                             comp("Hit"), position=[x, 0, z], children=[
                                 part("carton", "box", [0, 0.3, 0], [0.55, 0.55, 0.55], [0.72, 0.55, 0.33, 1]),
                                 part("tape", "box", [0, 0.58, 0], [0.57, 0.02, 0.12], [0.85, 0.78, 0.6, 1])])
                         for i, (x, z) in enumerate(BOXES)])


def roots():
    """Scene roots of the weapons."""
    return [inst("weaponHud"), inst("purchasePanels"), roadside_boxes()]


OUTPUTS = {
    "assets/prefabs/tallWeaponised.json": lambda: attack_model(True),
    "assets/prefabs/fatWeaponised.json": lambda: attack_model(False),
    "assets/prefabs/weaponHud.json": weapon_hud,
    "assets/prefabs/purchasePanels.json": purchase_panels,
    "assets/prefabs/playerMissile.json": player_missile,
    "assets/prefabs/jeepRocket.json": jeep_rocket,
    "assets/prefabs/pistolControl.json": lambda: launcher("pistolControl", 1, [0.45, 0.45, 0.6]),
    "assets/prefabs/shotgunControl.json": lambda: launcher("shotgunControl", 5, [0.6, 0.6, 0.8]),
}
OUTPUTS.update({"assets/prefabs/%s.json" % k: (lambda v=v: v) for k, v in MODELS.items()})
