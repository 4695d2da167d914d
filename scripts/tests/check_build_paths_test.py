#!/usr/bin/env python3
"""Cases of scripts/check-build-paths over small compile databases of a made-up tree."""
import json
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "check-build-paths")
SOURCE = "/ci/run-7/src"
BUILD = "/ci/run-7/src/build/default"


def entry(target, source, *definitions):
    flags = " ".join(definitions)
    return {"directory": BUILD, "file": source,
            "command": f"/usr/bin/c++ {flags} -O2 -o {target_dir(target)}/x.cpp.o -c {source}"}


def target_dir(target):
    return f"{os.path.basename(target)}/CMakeFiles/{target}.dir"


def run(entries):
    with tempfile.TemporaryDirectory() as folder:
        database = os.path.join(folder, "compile_commands.json")
        with open(database, "w", encoding="utf-8") as file:
            json.dump(entries, file)
        result = subprocess.run([sys.executable, SCRIPT, database, SOURCE, BUILD],
                                capture_output=True, text=True, check=False)
    return result.returncode, result.stdout + result.stderr


class CheckBuildPaths(unittest.TestCase):
    def test_a_path_in_a_definition_fails_naming_target_definition_and_folder(self):
        cases = [
            # (definition as the compile command spells it, folder named in the message)
            ('-DKV_BUNDLE=\\"/ci/run-7/src/build/default/kelvane/k.vst3\\"', "build folder"),
            ("-DKV_PATCH=/ci/run-7/src/tools/demo.txt", "source folder"),
            ("-D KV_SPLIT=/ci/run-7/src/build/default/lib.so", "build folder"),
            ('"-DKV_QUOTED=\\"/ci/run-7/src\\""', "source folder"),
        ]
        for definition, folder in cases:
            with self.subTest(definition=definition):
                code, text = run([entry("some_tests", SOURCE + "/a/Test.cpp", definition)])
                self.assertEqual(code, 1, text)
                name = definition.lstrip('"').split("=")[0].replace("-D", "").strip()
                self.assertIn(f"target some_tests: definition {name} holds the {folder}", text)

    def test_what_may_stay_on_the_command_line_passes(self):
        cases = [
            ("plain definitions", entry("t", SOURCE + "/a/A.cpp", "-DKV_FAKE_PROCESSORS=1",
                                        "-DNDEBUG", '-DKV_LIB=\\"/usr/lib/libPocoFoundation.so\\"')),
            ("a folder whose name only starts like the source folder",
             entry("t", SOURCE + "/a/A.cpp", "-DKV_OTHER=/ci/run-7/src-old/x")),
            ("the generated path file of a program",
             entry("t", BUILD + "/kelvane/kv_build_paths/t.cpp", "-DKV_X=/ci/run-7/src/x")),
            ("paths outside definitions", entry("t", SOURCE + "/a/A.cpp",
                                                "-I/ci/run-7/src/build/default/include/t",
                                                "-fdebug-prefix-map=/ci/run-7/src=.")),
        ]
        for label, case in cases:
            with self.subTest(label):
                code, text = run([case])
                self.assertEqual(code, 0, text)

    def test_a_missing_database_is_a_clear_error(self):
        result = subprocess.run([sys.executable, SCRIPT, "/nonexistent/compile_commands.json",
                                 SOURCE, BUILD], capture_output=True, text=True, check=False)
        self.assertEqual(result.returncode, 2)
        self.assertIn("CMAKE_EXPORT_COMPILE_COMMANDS", result.stderr)


if __name__ == "__main__":
    unittest.main()
