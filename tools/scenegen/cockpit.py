"""The cockpit overlays of the race camera (src/world/PhycamViews): what the
rider sees of his own bike in the mirror view (view 11), drawn over the bottom
of the screen.

`tiltPanel` is the lean gauge both bikes share; `heavyPanel` (the heavy bike's
clip-on bars, sport tank and twin clocks) and `harleyPanel` (the cruiser's
chrome pull-back bars, tank console and one big clock) each carry the two
mirrors, which show the render targets the mirror cameras draw into. The view
manager shows the tilt panel and the chosen bike's panel in view 11 and hides
them in every other view; it puts the chosen cockpit texture on that panel's
bars.

Every image is a texture generated from the layers below (written to
assets/textures/cockpit.json): circles are only round in square textures,
so the clocks have their own.
"""
import math

from nodes import comp, obj
from weapons import FULL, _rect, _text

# Reference screen 1280x720; the overlay's rows, measured up from the bottom edge.
BARS_TOP, BARS_BOTTOM = 236, 150
MIRROR_SIZE = [192, 96]

DARK = "#141518"
STEEL = "#2b2e34"
RUBBER = "#0b0b0c"
CHROME = "#c9ced6"
CHROME_SHADE = "#8e949d"
CHROME_LIGHT = "#f2f5f8"


def _r(v):
    return round(v, 4)


def _rect_layer(color, x, y, w, h):
    return {"pattern": "rect", "color": color, "rect": [_r(x), _r(y), _r(w), _r(h)]}


def _disc(color, cx, cy, r, ring=0):
    layer = {"pattern": "circle", "color": color, "centre": [_r(cx), _r(cy)], "radius": r}
    if ring:
        layer["ring"] = ring
    return layer


def _texture(name, size, layers):
    return {"name": name, "size": size, "repeat": False, "layers": layers}


def _bars(name, tube, shade, light, grip, lever, clamp, rise):
    """Handlebars across the whole width (1024x96): a tube each side of the
    clamp, grips at the ends, the levers in front of them."""
    y = 0.42 - rise
    layers = [
        # The risers from the clamp up to the bar (none on clip-ons).
        _rect_layer(shade, 0.455, y, 0.03, 0.9 - y),
        _rect_layer(shade, 0.515, y, 0.03, 0.9 - y),
        # The bar: a shaded tube with a highlight along its top.
        _rect_layer(shade, 0.09, y, 0.82, 0.2),
        _rect_layer(tube, 0.09, y + 0.02, 0.82, 0.12),
        _rect_layer(light, 0.09, y + 0.03, 0.82, 0.03),
        # The clamp over the fork.
        _rect_layer(clamp, 0.445, 0.55, 0.11, 0.45),
        _rect_layer(shade, 0.445, 0.55, 0.11, 0.05),
        # Levers in front of the grips.
        _rect_layer(lever, 0.07, y + 0.26, 0.17, 0.07),
        _rect_layer(lever, 0.76, y + 0.26, 0.17, 0.07),
        # Grips, ribbed by darker bands, and the switch blocks inboard of them.
        _rect_layer(grip, 0.0, y - 0.08, 0.1, 0.36),
        _rect_layer(grip, 0.9, y - 0.08, 0.1, 0.36),
        *[_rect_layer("#000000", 0.01 + 0.02 * i, y - 0.08, 0.006, 0.36) for i in range(5)],
        *[_rect_layer("#000000", 0.905 + 0.02 * i, y - 0.08, 0.006, 0.36) for i in range(5)],
        _rect_layer(STEEL, 0.1, y - 0.1, 0.035, 0.4),
        _rect_layer(STEEL, 0.865, y - 0.1, 0.035, 0.4),
        _rect_layer("#d23b2a", 0.865, y - 0.02, 0.035, 0.08),  # the kill switch
    ]
    return _texture(name, [1024, 96], layers)


def _tank(name, paint, shade, light, trim):
    """The tank seen from the saddle: the top half of an ellipse standing on
    the bottom edge, half the texture's height, with a stripe down its spine
    and a highlight on the near side (512x192). The fairing and the cruiser's
    headlamp have the same shape; their images are twice the shape's height."""
    return _texture(name, [512, 192], [
        _disc(shade, 0.5, 1.0, 0.5),
        _disc(paint, 0.5, 1.02, 0.46),
        _disc(light, 0.4, 0.92, 0.2),
        _disc(paint, 0.43, 0.97, 0.16),
        _rect_layer(trim, 0.47, 0.56, 0.06, 0.44),
        _rect_layer(shade, 0.466, 0.56, 0.004, 0.44),
        _rect_layer(shade, 0.53, 0.56, 0.004, 0.44),
    ])


def _screen(name, tint, rim):
    """A windscreen seen from behind: a tinted, see-through dome with a rim,
    in the lower half of the texture as the tank is (512x256)."""
    return _texture(name, [512, 256], [
        _disc(rim, 0.5, 1.0, 0.5),
        _disc(tint, 0.5, 1.0, 0.47),
    ])


def _clock(name, bezel, face, marks, hub):
    """A round clock (128x128): bezel, face, a ring of dots for the marks
    with the red zone's last three in red, and the hub."""
    dots = []
    for i in range(11):
        a = math.radians(225 - 27 * i)
        dots.append(_disc("#d23b2a" if i >= 8 else marks, 0.5 + 0.34 * math.cos(a), 0.5 - 0.34 * math.sin(a), 0.035))
    return _texture(name, 128, [
        _disc(bezel, 0.5, 0.5, 0.5),
        _disc(CHROME_SHADE, 0.5, 0.5, 0.5, 0.03),
        _disc(face, 0.5, 0.5, 0.42),
        *dots,
        _disc(marks, 0.5, 0.5, 0.22, 0.01),
        _disc(hub, 0.5, 0.5, 0.07),
    ])


def textures():
    return {"textures": [
        _bars("heavyCockpit", DARK, "#050506", "#4a4e56", RUBBER, "#6c7078", STEEL, 0.0),
        _bars("cruiserCockpit", CHROME, CHROME_SHADE, CHROME_LIGHT, "#1a1210", CHROME, CHROME_SHADE, 0.28),
        _tank("heavyTank", "#22252b", "#0c0d10", "#3f444d", "#e0a526"),
        _tank("cruiserTank", "#5a1414", "#2a0808", "#8a2a24", CHROME),
        _screen("heavyScreen", "#1a2230b8", "#3a4a60c0"),
        _screen("cruiserScreen", "#b4c4d498", "#e8f0f8c0"),
        _tank("heavyFairing", "#1a1c21", "#07080a", "#343841", "#1a1c21"),
        _tank("cruiserLamp", CHROME, CHROME_SHADE, CHROME_LIGHT, CHROME),
        _clock("heavyClock", "#101114", "#17191d", "#e8eaee", "#d23b2a"),
        _clock("cruiserClock", CHROME, "#e9dfc6", "#2a2522", "#2a2522"),
        _texture("leanScale", [256, 32], [
            _rect_layer("#0c0d10e0", 0.0, 0.0, 1.0, 1.0),
            *[_rect_layer("#e8eaee", 0.1 + 0.1 * i, 0.55, 0.008, 0.45) for i in range(9)],
            _rect_layer("#e0a526", 0.496, 0.25, 0.012, 0.75),
            _rect_layer("#d23b2a", 0.0, 0.85, 0.12, 0.15),
            _rect_layer("#d23b2a", 0.88, 0.85, 0.12, 0.15),
        ]),
    ]}


def _image(name, r, sprite, color=(1, 1, 1, 1)):
    return obj(name, r, comp("Image", sprite=sprite, color=list(color)))


def _bottom(x0, up0, x1, up1):
    """A rect measured from the bottom centre: x across, `up` above the bottom edge."""
    return _rect([0.5, 1], [0.5, 1], [x0, -up1], [x1, -up0])


def _side(side, x0, up0, x1, up1):
    """A rect measured from a bottom corner: x in from that side's edge."""
    if side < 0:
        return _rect([0, 1], [0, 1], [x0, -up1], [x1, -up0])
    return _rect([1, 1], [1, 1], [-x1, -up1], [-x0, -up0])


# The mirrors sit high in the corners the race's buttons leave free (below the
# steering slider, above the boost bar and the ammunition), their stalks
# rising from the bar between the hold buttons and the bat buttons.
MIRROR_IN, MIRROR_UP = 30, 474
STALK_IN, STALK_WIDTH = 184, 12


def _mirror(name, side, target, housing):
    """A mirror: its stalk down to the bar, its housing, the glass showing `target`."""
    w, h = MIRROR_SIZE
    x1 = MIRROR_IN + w + 16
    return [
        obj(name + "Stalk", _side(side, STALK_IN, BARS_BOTTOM + 30, STALK_IN + STALK_WIDTH, MIRROR_UP + 4),
            comp("Panel", color=housing, raycastTarget=False)),
        obj(name, _side(side, MIRROR_IN, MIRROR_UP, x1, MIRROR_UP + h + 16),
            comp("Panel", color=housing, raycastTarget=False),
            children=[_image("glass", _rect([0, 0], [1, 1], [8, 8], [-8, -8]), target)]),
    ]


def _bike_panel(name, parts, clock, clocks, left, right, housing):
    screen, fairing, bars, tank = parts
    return obj(name, FULL, active=False, children=[
        # The screen and the fairing (or headlamp) in front of the rider hide
        # his own back from the chase camera behind him.
        _image("screen", _bottom(-230, BARS_BOTTOM + 60, 230, BARS_BOTTOM + 400), screen),
        _image("fairing", _bottom(-200, BARS_BOTTOM + 20, 200, BARS_BOTTOM + 270), fairing),
        _image("tank", _bottom(-250, 0, 250, 150), tank),
        _image("bars", _rect([0, 1], [1, 1], [0, -BARS_TOP], [0, -BARS_BOTTOM]), bars),
        *[_image("clock%d" % i, _bottom(x - size // 2, up, x + size // 2, up + size), clock)
          for i, (x, up, size) in enumerate(clocks)],
        *_mirror("leftMirror", -1, left, housing),
        *_mirror("rightMirror", 1, right, housing),
    ])


def cockpit_hud():
    return obj("cockpitHud", FULL, comp("Canvas", sortOrder=-1),
               comment="The cockpit overlays of the mirror view: the lean gauge and each bike's bars, tank, clocks "
                       "and mirrors; bound to the race camera's view manager, which shows them in view 11 only.",
               children=[
                   _bike_panel("heavyPanel", ("heavyScreen", "heavyFairing", "heavyCockpit", "heavyTank"),
                               "heavyClock", [(-84, 196, 112), (84, 196, 112)], "leftCamView", "rightCamView",
                               [0.05, 0.05, 0.06, 1]),
                   _bike_panel("harleyPanel", ("cruiserScreen", "cruiserLamp", "cruiserCockpit", "cruiserTank"),
                               "cruiserClock", [(0, 40, 120)], "harleyLeftView", "harleyRightView",
                               [0.62, 0.64, 0.68, 1]),
                   obj("tiltPanel", _bottom(-130, 312, 130, 362), comp("Panel", color=[0, 0, 0, 0], raycastTarget=False),
                       active=False, children=[
                           _image("scale", _rect([0, 0], [1, 0], [0, 20], [0, 50]), "leanScale"),
                           obj("needle", _rect([0.5, 0], [0.5, 0], [-4, 14], [4, 50]),
                               comp("Image", color=[1, 0.82, 0.25, 1])),
                           _text("label", "LEAN", 16, _rect([0, 0], [1, 0], [0, 0], [0, 18]), [1, 1, 1, 0.8],
                                 bold=True),
                       ]),
               ])


def camera_overrides():
    """What the race camera instance binds of them."""
    return {":PhycamViews.tiltPanel": "cockpitHud/tiltPanel",
            ":PhycamViews.heavyPanel": "cockpitHud/heavyPanel",
            ":PhycamViews.harleyPanel": "cockpitHud/harleyPanel",
            ":PhycamViews.tallguyCockpit": "heavyCockpit",
            ":PhycamViews.fatguyCockpit": "cruiserCockpit"}


OUTPUTS = {"assets/prefabs/cockpitHud.json": cockpit_hud,
           "assets/textures/cockpit.json": textures}
