"""The race screens under "graphics": the race manager, its music and its canvases.

endlessmodeGraphics finds every screen and text through the references
written in graphics(); names here and there go together.
"""
from nodes import comp, inst, obj

GOLD = [1.0, 0.85, 0.3, 1]
WHITE = [1, 1, 1, 1]
BUTTON = [0.95, 0.62, 0.22, 1]
BUTTON_TEXT = [0.12, 0.07, 0.03, 1]
FRAME = [0.1, 0.07, 0.05, 0.88]
DIM = [0, 0, 0, 0.55]
GREY_BUTTON = [0.7, 0.7, 0.7, 1]
WARNING = [1, 0.35, 0.2, 1]
# Behind every race text: dark and nearly opaque, so white and gold keep a
# contrast of at least 4.5:1 on the bright dune as on the dark mesa.
PLATE = [0.07, 0.05, 0.04, 0.86]
RIM = [1, 1, 1, 0.8]  # the light edge of a hold button; gold while held


def rect(anchor_min, anchor_max, offset_min, offset_max):
    return comp("UIRect", anchorMin=anchor_min, anchorMax=anchor_max, offsetMin=offset_min, offsetMax=offset_max)


FULL = rect([0, 0], [1, 1], [0, 0], [0, 0])


def text(s, size, color, alignment, bold=False):
    fields = dict(text=s, fontSize=size, color=color, alignment=alignment, verticalAlignment="middle")
    if bold:
        fields["bold"] = True
    return comp("Text", **fields)


def panel(color, **fields):
    return comp("Panel", color=color, **fields)


def click(operation):
    return comp("Button", onClick={"target": "graphics", "component": "endlessmodeGraphics", "operation": operation})


def button(name, anchor_min, anchor_max, offset_min, offset_max, operation, label, size, color=BUTTON):
    return obj(name, rect(anchor_min, anchor_max, offset_min, offset_max), panel(color), click(operation),
               children=[obj("label", FULL, text(label, size, BUTTON_TEXT, "center", bold=True))])


# Race statistics: (label, name of the value text), a row every 52 from 90.
STATS = [
    ("Distance", "distance"),
    ("Riders crashed", "enemyHit"),
    ("Crash cash", "enemyHitCash"),
    ("Distance cash", "DistanceCash"),
    ("Coins", "coins"),
    ("Coin cash", "coinCash"),
    ("Level score", "score"),
]
STATS_TOP, STATS_ROW, STATS_HEIGHT = 90, 52, 44


def stat_rows():
    rows = []
    for i, (label, value) in enumerate(STATS):
        y = STATS_TOP + STATS_ROW * i
        rows.append(obj(label + "Label", rect([0, 0], [0, 0], [30, y], [260, y + STATS_HEIGHT]),
                        text(label, 26, WHITE, "left")))
        rows.append(obj(value, rect([1, 0], [1, 0], [-230, y], [-30, y + STATS_HEIGHT]),
                        text("0", 28, GOLD, "right", bold=True)))
    return rows


def bg_music():
    return obj("bgMusic", comp("AudioSource", clip="music", loop=True, volume=0.45, music=True))


def game_play():
    return obj("gamePlay", FULL, comp("Canvas", sortOrder=0),
        active=True,
        children=[
            obj("pauseButton",
                rect([1, 0], [1, 0], [-96, 16], [-16, 96]),
                panel(WHITE, sprite="pause"),
                click("Paused"),
            ),
            obj("coinPlate",
                rect([0, 0], [0, 0], [12, 14], [236, 82]),
                panel(PLATE, raycastTarget=False),
            ),
            obj("coinIcon",
                rect([0, 0], [0, 0], [20, 20], [76, 76]),
                panel(WHITE, sprite="coin", raycastTarget=False),
            ),
            obj("gamePlayCoins",
                rect([0, 0], [0, 0], [86, 20], [300, 76]),
                text("0", 40, GOLD, "left", bold=True),
            ),
            obj("shieldBtn",
                rect([0, 0], [0, 0], [20, 150], [76, 206]),
                panel(WHITE, sprite="shield", raycastTarget=False),
                children=[
                    obj("noOfshield",
                        rect([1, 0], [1, 0], [8, 4], [72, 52]),
                        panel(PLATE, raycastTarget=False),
                        text("0", 34, WHITE, "center", bold=True),
                    ),
                ],
            ),
            obj("LeftButton",
                rect([0, 1], [0, 1], [20, -330], [180, -190]),
                panel(RIM),
                comp("HoldButton", buttonName="LeftButton", pressedColor=GOLD),
                children=[
                    obj("face", rect([0, 0], [1, 1], [4, 4], [-4, -4]), panel(PLATE, raycastTarget=False)),
                    obj("arrow", FULL, text("<", 80, WHITE, "center", bold=True)),
                ],
            ),
            obj("RightButton",
                rect([1, 1], [1, 1], [-180, -330], [-20, -190]),
                panel(RIM),
                comp("HoldButton", buttonName="RightButton", pressedColor=GOLD),
                children=[
                    obj("face", rect([0, 0], [1, 1], [4, 4], [-4, -4]), panel(PLATE, raycastTarget=False)),
                    obj("arrow", FULL, text(">", 80, WHITE, "center", bold=True)),
                ],
            ),
            obj("punchHint",
                rect([0, 1], [0, 1], [10, -60], [150, -20]),
                panel(PLATE, raycastTarget=False),
                text("PUNCH", 22, WHITE, "center", bold=True),
            ),
            obj("kickHint",
                rect([1, 1], [1, 1], [-150, -60], [-10, -20]),
                panel(PLATE, raycastTarget=False),
                text("KICK", 22, WHITE, "center", bold=True),
            ),
        ],
    )


def dim_screen(name, order, frame_rect, children):
    """A screen that dims the race behind a framed box; hidden until shown."""
    return obj(name, FULL, comp("Canvas", sortOrder=order), panel(DIM),
        active=False,
        children=[obj("frame", frame_rect, panel(FRAME), children=children)],
    )


def pause_panel():
    return dim_screen("pausePanel", 16, rect([0.5, 0.5], [0.5, 0.5], [-500, -230], [-20, 230]), [
        obj("title",
            rect([0, 0], [1, 0], [0, 24], [0, 90]),
            text("PAUSED", 48, GOLD, "center", bold=True),
        ),
        obj("settings", rect([0.5, 0], [0.5, 0], [-150, 360], [150, 420]), panel(GREY_BUTTON),
            comp("Button", onClick={"target": "graphics/settingsPanel", "component": "SettingsPanel",
                                    "operation": "open"}),
            children=[obj("label", FULL, text("SETTINGS", 30, BUTTON_TEXT, "center", bold=True))]),
        button("resume", [0.5, 0], [0.5, 0], [-150, 120], [150, 180], "resumeFtn", "RESUME", 30),
        button("restart", [0.5, 0], [0.5, 0], [-150, 200], [150, 260], "restartFtn", "RESTART", 30),
        button("menu", [0.5, 0], [0.5, 0], [-150, 280], [150, 340], "menuFtn", "MENU", 30),
    ])


def stats_panel():
    return obj("statsPanel", FULL, comp("Canvas", sortOrder=18),
        active=False,
        children=[
            obj("frame", rect([0.5, 0.5], [0.5, 0.5], [20, -246], [500, 290]), panel(FRAME),
                children=[
                    obj("title",
                        rect([0, 0], [1, 0], [0, 20], [0, 70]),
                        text("RACE STATISTICS", 34, GOLD, "center", bold=True),
                    ),
                    *stat_rows(),
                    button("close", [0.5, 1], [0.5, 1], [-90, -76], [90, -20], "statsPanelClose", "CLOSE", 26),
                ],
            ),
        ],
    )


def game_over_panel():
    return dim_screen("gameOverPanel", 17, rect([0.5, 0.5], [0.5, 0.5], [-500, -200], [-20, 200]), [
        obj("title",
            rect([0, 0], [1, 0], [0, 24], [0, 100]),
            text("GAME OVER", 52, WARNING, "center", bold=True),
        ),
        obj("hint",
            rect([0, 0], [1, 0], [0, 100], [0, 150]),
            text("The desert won this time.", 26, WHITE, "center"),
        ),
        button("restart", [0.5, 0], [0.5, 0], [-150, 190], [150, 250], "restartFtn", "RESTART", 30),
        button("menu", [0.5, 0], [0.5, 0], [-150, 270], [150, 330], "menuFtn", "MENU", 30),
    ])


def level_complete_panel():
    return dim_screen("levelCompletePanel", 17, rect([0.5, 0.5], [0.5, 0.5], [-500, -200], [-20, 200]), [
        obj("title",
            rect([0, 0], [1, 0], [0, 24], [0, 100]),
            text("LEVEL COMPLETE", 46, GOLD, "center", bold=True),
        ),
        obj("levelclearButtons", rect([0, 0], [1, 1], [0, 130], [0, 0]),
            children=[
                button("next", [0.5, 0], [0.5, 0], [-150, 0], [150, 60], "nextLevelFtn", "NEXT LEVEL", 30),
                button("restart", [0.5, 0], [0.5, 0], [-150, 80], [150, 140], "restartFtn", "RESTART", 30),
                button("menu", [0.5, 0], [0.5, 0], [-150, 160], [150, 220], "menuFtn", "MENU", 30),
            ],
        ),
        obj("comingSoonButton", rect([0, 0], [1, 1], [0, 130], [0, 0]),
            active=False,
            children=[
                obj("soon",
                    rect([0, 0], [1, 0], [0, 0], [0, 60]),
                    text("More levels coming soon!", 30, WHITE, "center"),
                ),
                button("menu", [0.5, 0], [0.5, 0], [-150, 80], [150, 140], "menuFtn", "MENU", 30),
                button("restart", [0.5, 0], [0.5, 0], [-150, 160], [150, 220], "restartFtn", "RIDE AGAIN", 30),
            ],
        ),
    ])


def loading_panel():
    return obj("loadingPanel", FULL, comp("Canvas", sortOrder=30), panel([0.08, 0.05, 0.03, 1]),
        active=False,
        children=[
            obj("text", FULL, text("LOADING...", 56, GOLD, "center", bold=True)),
        ],
    )


def warning_box():
    return dim_screen("warningBox", 19, rect([0.5, 0.5], [0.5, 0.5], [-310.0, -200.0], [310.0, 200.0]), [
        obj("title",
            rect([0, 0], [1, 0], [0, 20], [0, 80]),
            text("MISSILE LAUNCHER", 44, GOLD, "center", bold=True),
        ),
        obj("icon",
            rect([0.5, 0], [0.5, 0], [-40, 90], [40, 170]),
            panel(WHITE, sprite="missile", raycastTarget=False),
        ),
        obj("offer",
            rect([0, 0], [1, 0], [30, 175], [-30, 235]),
            text("The jeep laughs at fists. Buy the launcher for 70000?", 26, WHITE, "center"),
        ),
        button("buy", [0.5, 1], [0.5, 1], [-280, -90], [-20, -30], "BuyMissileLauncher", "BUY 70000", 30),
        button("skip", [0.5, 1], [0.5, 1], [20, -90], [280, -30], "SkipMissilePurchase", "SKIP", 30, color=GREY_BUTTON),
        obj("notEnoughCash", rect([0, 1], [1, 1], [0, -150], [0, -100]),
            active=False,
            children=[
                obj("text",
                    FULL,
                    text("Not enough cash!", 30, WARNING, "center", bold=True),
                ),
            ],
        ),
    ])


def question_panel(name, title, ask, yes, no):
    """A dimmed two-button question: yes and no are (object, op, label)."""
    return dim_screen(name, 19, rect([0.5, 0.5], [0.5, 0.5], [-300.0, -170.0], [300.0, 170.0]), [
        obj("title",
            rect([0, 0], [1, 0], [0, 24], [0, 90]),
            text(title, 42, GOLD, "center", bold=True),
        ),
        obj("ask",
            rect([0, 0], [1, 0], [20, 110], [-20, 170]),
            text(ask, 28, WHITE, "center"),
        ),
        button(yes[0], [0.5, 1], [0.5, 1], [-270, -100], [-20, -40], yes[1], yes[2], 30),
        button(no[0], [0.5, 1], [0.5, 1], [20, -100], [270, -40], no[1], no[2], 30, color=GREY_BUTTON),
    ])


def rate_us_panel():
    return question_panel("rateUsPanel", "ENJOYING DUSTLINE?", "A rating helps us build more levels.",
                          ("yes", "yesRate", "RATE US"), ("no", "noRate", "NOT NOW"))


def feedback_panel():
    return question_panel("feedBackPanel", "TELL US MORE", "What would make the ride better?",
                          ("mail", "EmailUs", "EMAIL US"), ("no", "noFeedbackFtn", "NO THANKS"))


def settings_panel():
    return inst("settingsPanel")


SCREENS = [bg_music, game_play, pause_panel, stats_panel, game_over_panel, level_complete_panel, loading_panel,
           warning_box, rate_us_panel, feedback_panel, settings_panel]

# endlessmodeGraphics' references: field -> path below "graphics".
MANAGER_REFS = [
    ("gamePlayPanel", "gamePlay"),
    ("pausePanel", "pausePanel"),
    ("statsPanel", "statsPanel"),
    ("gameOverPanel", "gameOverPanel"),
    ("levelCompletePanel", "levelCompletePanel"),
    ("canvas", None),
    ("loadingPanel", "loadingPanel"),
    ("warningBox", "warningBox"),
    ("notEnoughCash", "warningBox/frame/notEnoughCash"),
    ("rateUsPanel", "rateUsPanel"),
    ("feedBackPanel", "feedBackPanel"),
    ("levelclearButtons", "levelCompletePanel/frame/levelclearButtons"),
    ("comingSoonButton", "levelCompletePanel/frame/comingSoonButton"),
    ("shieldBtn", "gamePlay/shieldBtn"),
    ("gamePlayCoins", "gamePlay/gamePlayCoins"),
    ("noOfshield", "gamePlay/shieldBtn/noOfshield"),
    ("clickSound", None),
    ("BgMusic", "bgMusic"),
] + [(field, "statsPanel/frame/" + value) for field, value in
     [("distance", "distance"), ("enemyHit", "enemyHit"), ("enemyHitCash", "enemyHitCash"),
      ("DistanceCash", "DistanceCash"), ("coins", "coins"), ("coinCash", "coinCash"), ("score", "score")]]
# The two fields that are not references below "graphics".
MANAGER_VALUES = {"canvas": "revivalOffer", "clickSound": "click"}


def graphics():
    fields = {f: MANAGER_VALUES[f] if path is None else "./" + path for f, path in MANAGER_REFS}
    return obj("graphics", comp("endlessmodeGraphics", **fields), comp("AudioSource", clip="click"),
               children=[screen() for screen in SCREENS])
