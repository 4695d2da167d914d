#!/usr/bin/env python3
"""Cases of cmake/ProfileCounts.cmake: a training run's counts files are taken where they changed,
and a source's stamp is touched exactly when its object must compile again."""
import os
import subprocess
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake",
                      "ProfileCounts.cmake")
OLD = 1_000_000_000  # a stamp's time from before the run


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as file:
        file.write(data)


class ProfileCounts(unittest.TestCase):
    def test_each_case_of_a_counts_file(self):
        # (name, counts before, counts of the run, stamp before?, counts after, stamp touched?)
        cases = [
            ("new", None, b"run", True, b"run", True),
            ("changed", b"old", b"run", True, b"run", True),
            ("same", b"same", b"same", True, b"same", False),
            ("gone", b"old", None, True, None, True),
            ("never", None, None, True, None, False),
            ("unstamped", b"same", b"same", False, b"same", True),
        ]
        with tempfile.TemporaryDirectory() as folder:
            run = os.path.join(folder, "run")
            counts = os.path.join(folder, "counts")
            names = [f"a/b/{name}.cpp.gcda" for name, *_ in cases]
            listing = os.path.join(folder, "counts.list")
            write(listing, ("\n".join(names) + "\n").encode())
            for (name, before, ran, stamped, _, _), file in zip(cases, names):
                if before is not None:
                    write(os.path.join(counts, file), before)
                if ran is not None:
                    write(os.path.join(run, file), ran)
                if stamped:
                    stamp = os.path.join(counts, file + ".stamp")
                    write(stamp, b"")
                    os.utime(stamp, (OLD, OLD))
            result = subprocess.run(["cmake", f"-DRUN={run}", f"-DCOUNTS={counts}",
                                     f"-DLIST={listing}", "-P", SCRIPT],
                                    capture_output=True, text=True, check=False)
            self.assertEqual(result.returncode, 0, result.stderr)
            for (name, _, _, _, after, touched), file in zip(cases, names):
                with self.subTest(name):
                    path = os.path.join(counts, file)
                    if after is None:
                        self.assertFalse(os.path.exists(path))
                    else:
                        with open(path, "rb") as data:
                            self.assertEqual(data.read(), after)
                    stamp = os.path.join(counts, file + ".stamp")
                    self.assertTrue(os.path.exists(stamp), "every source has a stamp afterwards")
                    self.assertEqual(os.stat(stamp).st_mtime > OLD, touched)


if __name__ == "__main__":
    unittest.main()
