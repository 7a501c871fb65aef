"""The settings screen prefab (assets/prefabs/settingsPanel.json).

SettingsPanel (src/frontend/SettingsPanel.cpp) finds its texts and sliders
through the references on the root, and the control rows by action name
below "frame/controls"; the action names here and kActions there go together.
"""
from hud import BUTTON, BUTTON_TEXT, DIM, FULL, GOLD, GREY_BUTTON, WHITE, panel, rect, text
from nodes import comp, obj

# Opaque: the pause screen's buttons sit underneath.
FRAME = [0.1, 0.07, 0.05, 0.97]


# Buttons bind to the panel on the prefab root, found from each button by its depth.
def _click(operation, depth, arg=None):
    binding = {"target": "/".join([".."] * depth), "component": "SettingsPanel", "operation": operation}
    if arg is not None:
        binding["arg"] = arg
    return comp("Button", onClick=binding)


def _button(name, x0, y0, x1, y1, operation, label, size, depth, arg=None, color=BUTTON):
    return obj(name, rect([0, 0], [0, 0], [x0, y0], [x1, y1]), panel(color), _click(operation, depth + 1, arg),
               children=[obj("label", FULL, text(label, size, BUTTON_TEXT, "center", bold=True))])


def _slider(name, x0, y0, x1, y1, lo, hi, value, operation):
    return obj(name, rect([0, 0], [0, 0], [x0, y0], [x1, y1]),
               comp("Slider", value=value, minValue=lo, maxValue=hi,
                    onValueChanged={"target": "../..", "component": "SettingsPanel", "operation": operation}))


# (label, kind, name, operation, slider range and default)
DISPLAY_ROWS = [
    ("WINDOW SIZE", "button", "size", "nextWindowSize", None),
    ("FULL SCREEN", "button", "fullScreen", "toggleFullScreen", None),
    ("VSYNC", "button", "vsync", "toggleVsync", None),
    ("FRAME CAP", "button", "frameCap", "toggleFrameCap", None),
    ("MUSIC", "slider", "music", "musicChanged", (0.0, 1.0, 1.0)),
    ("EFFECTS", "slider", "effects", "effectsChanged", (0.0, 1.0, 1.0)),
    ("STEERING", "slider", "steer", "steerChanged", (0.0015, 0.006, 0.003)),
    ("REDUCED MOTION", "button", "reducedMotion", "toggleReducedMotion", None),
    ("GHOST RIDER", "button", "ghostRider", "toggleGhostRider", None),
]
LEFT_TOP, LEFT_ROW, ROW_HEIGHT = 96, 51, 46

ACTIONS = [
    ("LeftButton", "STEER LEFT"), ("RightButton", "STEER RIGHT"), ("punch", "PUNCH"), ("kick", "KICK"),
    ("fire", "FIRE"), ("leftWeapon", "WEAPON LEFT"), ("rightWeapon", "WEAPON RIGHT"), ("shield", "SHIELD"),
    ("boost", "BOOST"), ("slowMotion", "SLOW MOTION"), ("pause", "PAUSE"),
]
RIGHT_X, CONTROLS_TOP, CONTROLS_ROW, CONTROL_HEIGHT = 590, 130, 38, 34


def _display_rows():
    rows = []
    for i, (label, kind, name, operation, rng) in enumerate(DISPLAY_ROWS):
        y = LEFT_TOP + LEFT_ROW * i
        rows.append(obj(name + "Label", rect([0, 0], [0, 0], [40, y], [290, y + ROW_HEIGHT]),
                        text(label, 24, WHITE, "left", bold=True)))
        if kind == "button":
            rows.append(_button(name, 300, y, 540, y + ROW_HEIGHT, operation, "", 24, 1))
        else:
            lo, hi, value = rng
            rows.append(_slider(name, 300, y + 10, 540, y + ROW_HEIGHT - 10, lo, hi, value, operation))
    return rows


def _control_rows():
    rows = [
        obj("actionHeader", rect([0, 0], [0, 0], [0, 0], [200, 36]), text("ACTION", 20, GOLD, "left", bold=True)),
        obj("keyHeader", rect([0, 0], [0, 0], [210, 0], [380, 36]), text("KEYBOARD", 20, GOLD, "center", bold=True)),
        obj("padHeader", rect([0, 0], [0, 0], [390, 0], [570, 36]), text("CONTROLLER", 20, GOLD, "center", bold=True)),
    ]
    for i, (action, label) in enumerate(ACTIONS):
        y = 44 + CONTROLS_ROW * i
        rows.append(obj(action, rect([0, 0], [0, 0], [0, y], [570, y + CONTROL_HEIGHT]),
                        children=[
                            obj("name", rect([0, 0], [0, 0], [0, 0], [200, CONTROL_HEIGHT]),
                                text(label, 20, WHITE, "left", bold=True)),
                            _button("key", 210, 0, 380, CONTROL_HEIGHT, "rebindKey", "-", 18, 3, arg=action,
                                    color=GREY_BUTTON),
                            _button("pad", 390, 0, 570, CONTROL_HEIGHT, "rebindPad", "-", 18, 3, arg=action,
                                    color=GREY_BUTTON),
                        ]))
    return rows


def prefab():
    refs = {
        "sizeText": "./frame/size/label",
        "fullScreenText": "./frame/fullScreen/label",
        "vsyncText": "./frame/vsync/label",
        "frameCapText": "./frame/frameCap/label",
        "reducedMotionText": "./frame/reducedMotion/label",
        "ghostRiderText": "./frame/ghostRider/label",
        "messageText": "./frame/message",
        "musicSlider": "./frame/music",
        "effectsSlider": "./frame/effects",
        "steerSlider": "./frame/steer",
        "controls": "./frame/controls",
    }
    return obj("settingsPanel", FULL, comp("Canvas", sortOrder=30), panel(DIM), comp("SettingsPanel", **refs),
        # Arrows or Tab and Enter (a controller's d-pad and A) work the screen's buttons.
        comp("MenuFocus", focusFrame="./focusFrame", ownsCapture=True),
        active=False,
        children=[
            obj("frame", rect([0.5, 0.5], [0.5, 0.5], [-600, -340], [600, 340]), panel(FRAME),
                children=[
                    obj("title", rect([0, 0], [1, 0], [0, 16], [0, 76]), text("SETTINGS", 44, GOLD, "center", bold=True)),
                    *_display_rows(),
                    obj("controls", rect([0, 0], [0, 0], [RIGHT_X, 90], [RIGHT_X + 570, 90 + 44 + CONTROLS_ROW * len(ACTIONS)])
                        , children=_control_rows()),
                    obj("message", rect([0, 1], [1, 1], [40, -126], [-40, -92]), text("", 22, GOLD, "center")),
                    _button("reset", 40, 590, 340, 650, "resetControls", "RESET CONTROLS", 24, 1, color=GREY_BUTTON),
                    _button("back", 860, 590, 1160, 650, "close", "BACK", 28, 1),
                ]),
            obj("focusFrame", rect([0, 0], [0, 0], [0, 0], [10, 10]), panel([1, 0.85, 0.3, 0.35], raycastTarget=False),
                active=False),
        ])
