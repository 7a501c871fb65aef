"""The race camera's screen parts (src/world/PhycamViews): the slow-motion
timer bar with its button, and the offer shown when no timer is left. The
view manager on "Main Camera" shows the bar only while racing and runs both."""
import cockpit
from nodes import comp, inst, obj
from weapons import FULL, _rect, _text

CAMERA = {"target": "Main Camera", "component": "PhycamViews"}


def _button(name, r, op, color, sprite=None, children=None):
    image = {"color": color, "raycastTarget": True}
    if sprite:
        image["sprite"] = sprite
    return obj(name, r, comp("Image", **image), comp("Button", onClick=dict(CAMERA, operation=op)), children=children)


def slow_motion_hud():
    return obj("slowMotionHud", FULL, comp("Canvas", sortOrder=11),
               comment="The slow-motion timer bar and button, and the offer that freezes the race when no timer "
                       "is left; bound to the race camera's view manager.",
               children=[
                   obj("timerBG", _rect([0, 0.5], [0, 0.5], [20, -40], [260, 15]), active=False, children=[
                       _button("timerButton", _rect([0, 0], [0, 1], [0, 0], [60, 0]), "SlowMotion",
                               [0.45, 0.65, 1, 0.95], "clock"),
                       obj("bar", _rect([0, 0.5], [1, 0.5], [70, -12], [0, 12]),
                           comp("Panel", color=[0.06, 0.08, 0.12, 0.75], raycastTarget=False), children=[
                               obj("fill", _rect([0, 0], [1, 1], [3, 3], [-3, -3]),
                                   comp("Image", color=[0.35, 0.6, 1, 1], fillMethod="horizontal",
                                        fillAmount=1.0))])]),
                   obj("timeSlowPanel", _rect([0.5, 0.5], [0.5, 0.5], [-300, -170], [300, 170]),
                       comp("Panel", color=[0.07, 0.09, 0.12, 0.96], raycastTarget=True), active=False, children=[
                           obj("icon", _rect([0, 0], [0, 0], [24, 20], [114, 110]),
                               comp("Image", sprite="clock", color=[0.5, 0.7, 1, 1])),
                           _text("title", "No timers left", 38, _rect([0, 0], [1, 0], [130, 20], [-20, 90]),
                                 [0.6, 0.78, 1, 1], "left", True),
                           _text("body", "Clocks on the road add timers; the shop sells more.", 24,
                                 _rect([0, 0], [1, 1], [30, 120], [-30, -90]), [0.9, 0.92, 0.95, 1], "left"),
                           _button("close", _rect([0.5, 1], [0.5, 1], [-130, -80], [130, -20]), "closeTimerBundle",
                                   [0.35, 0.78, 0.3, 1], None,
                                   [_text("label", "Back to the race", 26, FULL, [1, 1, 1, 1], bold=True)])]),
               ])


def camera_overrides():
    """What the race camera instance binds of them."""
    return {":PhycamViews.timerBG": "slowMotionHud/timerBG",
            ":PhycamViews.timerFG": "slowMotionHud/timerBG/bar/fill",
            ":PhycamViews.timeSlowPanel": "slowMotionHud/timeSlowPanel",
            **cockpit.camera_overrides()}


def roots():
    return [inst("slowMotionHud"), inst("cockpitHud")]


OUTPUTS = {"assets/prefabs/slowMotionHud.json": slow_motion_hud, **cockpit.OUTPUTS}
