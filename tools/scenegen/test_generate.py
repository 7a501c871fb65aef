"""The generator's own checks: --check catches a hand edit, and the tables
reach the scene. Run by CTest (scene_generator_tests) or
`python3 -m unittest discover -s tools/scenegen`."""
import contextlib
import io
import json
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import desert  # noqa: E402
import generate  # noqa: E402
import levels  # noqa: E402


def find(objects, path):
    name, _, rest = path.partition("/")
    for o in objects:
        if o.get("name", o.get("prefab")) == name:
            return find(o.get("children", []), rest) if rest else o
    raise KeyError(path)


class CheckTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.root)
        for path in generate.OUTPUTS:
            os.makedirs(os.path.join(self.root, os.path.dirname(path)), exist_ok=True)
            shutil.copy(os.path.join(generate.ROOT, path), os.path.join(self.root, path))

    def check(self):
        err = io.StringIO()
        with contextlib.redirect_stderr(err), contextlib.redirect_stdout(io.StringIO()):
            rc = generate.main(["--check", "--root", self.root])
        return rc, err.getvalue()

    def test_committed_files_pass(self):
        self.assertEqual(self.check(), (0, ""))

    def test_hand_edits_are_named(self):
        cases = [
            ("a moved ramp", "assets/scenes/desert.json", '"position": [2.1, 0, -600]', '"position": [2.2, 0, -600]'),
            ("a reformatted line", "assets/prefabs/playerBike.json", '"name": "bikeParent",', '"name":  "bikeParent",'),
            ("a renamed bone", "assets/prefabs/rider.json", '"Bip01 Head"', '"Bip01 Skull"'),
        ]
        for label, path, old, new in cases:
            with self.subTest(label):
                full = os.path.join(self.root, path)
                with open(full, encoding="utf-8") as f:
                    text = f.read()
                self.assertIn(old, text)
                with open(full, "w", encoding="utf-8") as f:
                    f.write(text.replace(old, new, 1))
                rc, err = self.check()
                self.assertEqual(rc, 1)
                self.assertEqual(err.count("out of date"), 1, err)
                self.assertIn(path, err)
                with open(full, "w", encoding="utf-8") as f:
                    f.write(text)

    def test_missing_file_is_out_of_date(self):
        os.remove(os.path.join(self.root, "assets/prefabs/rider.json"))
        rc, err = self.check()
        self.assertEqual(rc, 1)
        self.assertIn("assets/prefabs/rider.json", err)


class TablesTest(unittest.TestCase):
    def test_hurdle_table_reaches_the_scene(self):
        saved = list(levels.HURDLE_SETS)
        self.addCleanup(setattr, levels, "HURDLE_SETS", saved)
        levels.HURDLE_SETS[3] = "W0 M2@-100"
        scene = desert.scene()
        hurdle_set = find(scene["objects"], "hurdles/hurdleSet3")
        # The table's hurdles come first; world.py's content for the set follows them.
        self.assertEqual(
            [(h["prefab"], h["name"], h["position"]) for h in hurdle_set["children"]][:2],
            [("barrierWall", "barrierWall0", [levels.LANES[0], 0, 0.0]),
             ("mine", "mine1", [levels.LANES[2], 0, -100.0])])
        # The manager's list follows the number of sets.
        levels.HURDLE_SETS.append("R1")
        layout = find(desert.scene()["objects"], "levelLayout")["components"][0]["fields"]
        self.assertEqual(layout["TotalHurdles"][-1], "hurdles/hurdleSet%d" % (len(saved)))

    def test_output_is_plain_json(self):
        for path, text in generate.render().items():
            with self.subTest(path):
                self.assertIsInstance(json.loads(text), dict)
                self.assertTrue(text.endswith("}\n"))


if __name__ == "__main__":
    unittest.main()
