"""Rewards and platform services in the race scene: the achievement check and
local leaderboard that the race manager calls when a race ends, and the shop
row of the race's offer panels (a coin purchase and a reward break, named by
their buttons as the item shop reads them)."""
from nodes import comp, obj

# Offer panel -> (coin button, units for 500 coins, reward-break button, what a break gives).
SHOP = {
    "ammoPanel": ("bullet_coin", 20, "bullets_video", "3 rounds", "rounds"),
    "shieldPanel": ("shield_coin", 3, "shield_video", "1 shield", "shields"),
    "boostPanel": ("boost_coin", 3, "boost_video", "1 boost", "boosts"),
    "missilePanel": ("missile_coin", 3, "missile_video", "2 missiles", "missiles"),
}


def roots():
    return [obj("gamePlayService", comp("gamePlayService"))]


def _rect(amin, amax, omin, omax):
    return comp("UIRect", anchorMin=amin, anchorMax=amax, offsetMin=omin, offsetMax=omax)


def _shop_button(name, left, caption, color, op, arg=None):
    click = {"target": "../", "component": "searchInapp", "operation": op}
    if arg is not None:
        click["arg"] = arg
    return obj(name, _rect([0, 0], [0, 0], [left, 0], [left + 260, 50]),
               comp("Panel", color=color), comp("Button", onClick=click), children=[
                   obj("label", _rect([0, 0], [1, 1], [6, 0], [-6, 0]),
                       comp("Text", text=caption, fontSize=20, color=[1, 1, 1, 1], alignment="center",
                            verticalAlignment="middle", bold=True))])


def race_shop(panel):
    """The shop row of one offer panel, or None for a panel without one."""
    if panel not in SHOP:
        return None
    coin, units, video, gift, word = SHOP[panel]
    return obj("shop", _rect([0, 1], [1, 1], [30, -150], [-30, -100]), comp("searchInapp"), children=[
        _shop_button(coin, 0, "%d %s for 500 coins" % (units, word), [0.85, 0.55, 0.12, 1],
                     "purchaseWithCoins", units),
        _shop_button(video, 280, "Reward break: %s" % gift, [0.25, 0.5, 0.75, 1], "mediationVideoFtn")])


def revival_shop():
    """A helmet for 500 coins or a reward break on the revival offer; either
    revives the rider at once."""
    row = obj("shop", _rect([0.5, 0.5], [0.5, 0.5], [-270, 176], [270, 214]), comp("searchInapp"), children=[
        _shop_button("helmet_coin", 0, "1 helmet for 500 coins", [0.85, 0.55, 0.12, 1], "purchaseWithCoins", 1),
        _shop_button("helmet_video", 280, "Reward break: 1 helmet", [0.25, 0.5, 0.75, 1], "mediationVideoFtn")])
    for b in row["children"]:
        b["components"][0]["fields"]["offsetMax"] = [b["components"][0]["fields"]["offsetMin"][0] + 260, 38]
    return row
