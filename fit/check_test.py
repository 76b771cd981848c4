#!/usr/bin/env python3
"""The fit check finds each kind of mismatch in a small tree that holds one of each, and nothing else there."""
import pathlib
import subprocess
import sys
import unittest

HERE = pathlib.Path(__file__).resolve().parent
TABLE = HERE.parent / "standin/host/data/classes.txt"

# Where, and what the report says; every line of the fixture that is wrong on purpose is here.
EXPECTED = [
    ("engine/src/engine/nodes.cpp:1", "Node.queue_free has the hash 3218959716, not 1"),
    ("engine/src/engine/nodes.cpp:2", "Node declares no such method"),
    ("engine/src/engine/nodes.cpp:3", "Control.get_size has the stable hash 3341600327: call it by hash"),
    ("engine/src/engine/nodes.cpp:5", "view of Label derives from Node2D"),
    ("engine/src/engine/nodes.cpp:7", "kMouseIgnore = 1, but the engine's *MOUSE_IGNORE is 2"),
    ("engine/src/engine/registry.cpp:1", "callback _proces"),
    ("client/src/ui/thing.cpp:4", "Control has no virtual _proces"),
    ("client/src/ui/thing.cpp:7", 'no class has a signal "presed"'),
    ("client/src/ui/thing.cpp:7", 'OvThing registers no method "on_pressd"'),
    ("client/src/ui/thing.cpp:8", "set_stretch_mode(9)"),
    ("client/src/ui/thing.cpp:9", "res://scenes/gone.tscn: no such file in the game project"),
    ("standin/host/src/host/behaviour_node.cpp:1", "behaviour for Node.queue_fre"),
    ("standin/host/src/host/behaviour_node.cpp:1", 'signal "presed"'),
    ("standin/host/src/host/behaviour.cpp", "abstract class Textur"),
    ("standin/host/data/defaults.txt:1", "Label.visble"),
    ("standin/host/data/host_classes.txt", "Phantom.go: not in the engine's table"),
    ("game/scenes/a.tscn:3", "res://scenes/b.tscn holds a PackedScene, not a Texture2D"),
    ("game/scenes/a.tscn:7", "OvThing has no property sped"),
    ("game/scenes/a.tscn:10", "horizontal_alignment = 7: HorizontalAlignment has no such value"),
    ("game/scenes/a.tscn:11", "Label has no property texture"),
    ("game/scenes/a.tscn:15", "type Sprite3D"),
    ("game/scenes/a.tscn:18", "Button has no signal toggled_on"),
    ("game/scenes/a.tscn:18", "OvThing has no method on_pressd"),
    ("game/project.godot:3", "res://scenes/missing.tscn: no such file"),
]


class FitCheck(unittest.TestCase):
    def test_each_planted_mismatch_is_reported_once_and_nothing_else(self):
        run = subprocess.run(
            [sys.executable, str(HERE / "check.py"), "--root", str(HERE / "fixture"), "--table", str(TABLE)],
            capture_output=True,
            text=True,
        )
        self.assertEqual(run.returncode, 1, run.stdout + run.stderr)
        found = run.stdout.splitlines()[:-1]  # the last line sums up
        for place, words in EXPECTED:
            hits = [line for line in found if line.startswith(place + ": ") and words in line]
            self.assertEqual(len(hits), 1, f"{place}: {words}\n" + run.stdout)
        self.assertEqual(len(found), len(EXPECTED), run.stdout)


if __name__ == "__main__":
    unittest.main()
