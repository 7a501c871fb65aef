"""Rewards and platform services in the race scene: the achievement check and
local leaderboard that the race manager calls when a race ends."""
from nodes import comp, obj


def roots():
    return [obj("gamePlayService", comp("gamePlayService"))]
