#!/usr/bin/env python3
"""The layering check on small trees: it must pass a tree that keeps the map and fail,
naming file and line, on an upward include, a leaked library header and a stale allowance."""

import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECK = pathlib.Path(__file__).resolve().parents[2] / "tools/check_layers.py"


def run_check(files):
    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder)
        for name, text in files.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text)
        (root / "server").mkdir(exist_ok=True)
        done = subprocess.run([sys.executable, CHECK, "--root", root], capture_output=True, text=True)
        return done.returncode, done.stdout


CLEAN = {
    "src/platform/json.hpp": "#include <nlohmann/json.hpp>\n",
    "src/platform/value.hpp": "#include <string>\n",
    "src/world/world.hpp": '#include "platform/value.hpp"\n#include "enemies/roster.hpp"\n',
    "src/enemies/roster.hpp": '#include "world/world.hpp"\n',
    "src/core/main.hpp": '#include "world/world.hpp"\n',
    "src/checks/a_check.cpp": '#include "core/main.hpp"\n',
    "server/host.cpp": '#include "platform/value.hpp"\n#include <sqlite3.h>\n',
}


class LayeringCheck(unittest.TestCase):
    def test_a_tree_that_keeps_the_map_passes(self):
        code, out = run_check(CLEAN)
        self.assertEqual(code, 0, out)
        self.assertIn("0 upward includes", out)

    def test_each_break_of_the_map_fails_naming_file_and_line(self):
        cases = [
            ("rules include the game object", "src/world/step.cpp", '\n#include "core/main.hpp"\n',
             "src/world/step.cpp:2: upward: rules includes shell"),
            ("the engine includes the rules", "src/platform/canvas.cpp", '#include "world/world.hpp"\n',
             "src/platform/canvas.cpp:1: upward: engine includes rules"),
            ("a library header in the rules", "src/enemies/boss.cpp", "#include <SDL.h>\n",
             "src/enemies/boss.cpp:1: library header outside the engine layer"),
            ("an engine header that hands on a library", "src/core/save.cpp", '#include "platform/json.hpp"\n',
             "src/core/save.cpp:1: engine header that hands on a library header"),
            ("the host includes the game", "server/router.cpp", '#include "core/main.hpp"\n',
             "server/router.cpp:1: the host includes the core folder"),
        ]
        for label, name, text, expected in cases:
            with self.subTest(label):
                code, out = run_check({**CLEAN, name: text})
                self.assertEqual(code, 1, out)
                self.assertIn(expected, out)

    def test_an_allowed_break_passes_and_a_stale_allowance_fails(self):
        broken = {**CLEAN, "src/world/step.cpp": '#include "core/main.hpp"\n'}
        allowance = "# still to mend\nsrc/world/step.cpp: core/main.hpp\n"
        code, out = run_check({**broken, "tools/layering_allowances.txt": allowance})
        self.assertEqual(code, 0, out)
        code, out = run_check({**CLEAN, "tools/layering_allowances.txt": allowance})
        self.assertEqual(code, 1, out)
        self.assertIn("no longer occurs", out)


if __name__ == "__main__":
    unittest.main()
