#!/usr/bin/env python3
"""Cases of scripts/test-one-process over a made-up build tree: one fake test program whose first
run ends one way and whose runs after it pass or fail. A failure that passes alone is forgiven,
one that repeats is not, and a crash is counted however the run alone ends."""
import os
import re
import subprocess
import sys
import tempfile
import textwrap
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "test-one-process")

# The first run's end, by the fake program's mode.
FIRST_RUNS = {
    "pass": "exit 0",
    "fail": 'echo "[  FAILED  ] Fake.Case"; exit 1',
    "segv": "kill -SEGV $$",
    # A launcher's shell reports its program's signal as 128 + the signal.
    "launcher-segv": "exit 139",
    "segfault-text": 'echo "Segmentation fault (core dumped)"; exit 1',
    "asan": 'echo "==7==ERROR: AddressSanitizer: heap-use-after-free"; exit 1',
    "ubsan": 'echo "Fake.cpp:3:5: runtime error: signed integer overflow"; exit 1',
    "terminate": 'echo "terminate called without an active exception"; exit 1',
}


def run(first, later):
    """Runs the script over a tree whose one program ends its first run as FIRST_RUNS[first] and
    later runs with status `later`; its status and output."""
    with tempfile.TemporaryDirectory() as root:
        program = os.path.join(root, "fake_tests")
        with open(program, "w", encoding="utf-8") as file:
            file.write(textwrap.dedent(f"""\
                #!/usr/bin/env bash
                runs="$FAKE_STATE/runs"
                echo x >> "$runs"
                if [ "$(wc -l < "$runs")" -eq 1 ]; then
                    {FIRST_RUNS[first]}
                fi
                exit {later}
                """))
        os.chmod(program, 0o755)
        state = os.path.join(root, "state")
        os.makedirs(state)
        listing = os.path.join(root, "build", "fake", "fake_tests_rest_suites.cmake")
        os.makedirs(os.path.dirname(listing))
        with open(listing, "w", encoding="utf-8") as file:
            for suite in ("FakeA", "FakeB"):
                file.write(f"add_test([==[{suite}]==] [==[{program}]==] "
                           f"[==[--gtest_filter={suite}.*]==])\n")
                file.write(f"set_tests_properties([==[{suite}]==] PROPERTIES [==[ENVIRONMENT]==] "
                           f"[==[FAKE_STATE={state}]==] COST 1)\n")
        result = subprocess.run([sys.executable, SCRIPT, os.path.join(root, "build"), "--seed",
                                 "7", "--jobs", "1"], capture_output=True, text=True, check=False)
    return result.returncode, result.stdout + result.stderr


class TestOneProcess(unittest.TestCase):
    def test_what_is_counted_as_failed(self):
        # (first run, later runs' status, counted as failed)
        cases = [
            ("pass", 0, False),
            ("fail", 0, False),
            ("fail", 1, True),
            ("segv", 0, True),
            ("launcher-segv", 0, True),
            ("segfault-text", 0, True),
            ("asan", 0, True),
            ("ubsan", 0, True),
            ("terminate", 0, True),
            ("segv", 1, True),
        ]
        for first, later, counted in cases:
            with self.subTest(first=first, later=later):
                code, text = run(first, later)
                self.assertEqual(code, 1 if counted else 0, text)
                # The closing line scripts/test adds up.
                closing = re.findall(r"tests passed, (\d+) tests failed out of 1$", text, re.M)
                self.assertEqual(closing, ["1" if counted else "0"], text)
                self.assertEqual("fake_tests (Failed, seed 7)" in text, counted, text)
                # scripts/test shows a forgiven failure as such, never a counted one.
                self.assertEqual("passed when run again alone" in text,
                                 first == "fail" and later == 0, text)


if __name__ == "__main__":
    unittest.main()
