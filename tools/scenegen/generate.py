#!/usr/bin/env python3
"""Writes the race scene and the bike prefabs from the tables in this folder.

    python3 tools/scenegen/generate.py           write the files
    python3 tools/scenegen/generate.py --check   exit 1, naming each file that differs

The written files are never edited by hand: change the tables here and run
it again (docs/scene-generator.md).
"""
import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import bike  # noqa: E402
import cameras  # noqa: E402
import desert  # noqa: E402
import jsonfmt  # noqa: E402
import rider  # noqa: E402
import rivals  # noqa: E402
import weapons  # noqa: E402
import settings  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))

OUTPUTS = {
    "assets/scenes/desert.json": desert.scene,
    "assets/prefabs/playerBike.json": bike.player_bike,
    "assets/prefabs/rider.json": rider.prefab,
    **rivals.OUTPUTS,
    "assets/prefabs/settingsPanel.json": settings.prefab,
}
OUTPUTS.update(weapons.OUTPUTS)
OUTPUTS.update(cameras.OUTPUTS)


def render():
    return {path: jsonfmt.dumps(build()) for path, build in OUTPUTS.items()}


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="compare with the committed files, write nothing")
    parser.add_argument("--root", default=ROOT, help="repository root (default: this checkout)")
    args = parser.parse_args(argv)

    stale = []
    for path, text in render().items():
        full = os.path.join(args.root, path)
        try:
            with open(full, encoding="utf-8") as f:
                current = f.read()
        except FileNotFoundError:
            current = None
        if current == text:
            continue
        if args.check:
            stale.append(path)
            continue
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)
        print("wrote " + path)

    if stale:
        for path in stale:
            print("out of date: %s (run python3 tools/scenegen/generate.py; never edit it by hand)" % path,
                  file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
