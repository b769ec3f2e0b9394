#!/usr/bin/env python3
"""The layer check fails on the faults it is there for: a folder that includes
one it may not, and units of a folder that include each other, directly or
the long way round; it passes a tree without them."""
import os
import subprocess
import sys
import tempfile

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_layers.py")

CASES = [
    # (what, files, expected in the output or None for a pass)
    ("clean", {"data/a.h": '#include "services/x.h"\n', "data/a.cpp": '#include "data/a.h"\n',
               "data/b.cpp": '#include "data/a.h"\n'}, None),
    ("folder upwards", {"data/a.cpp": '#include "model/m.h"\n'}, "'data' may not include 'model/'"),
    ("two units", {"datatool/a.h": '#include "datatool/b.h"\n',
                   "datatool/b.cpp": '#include "datatool/a.h"\n'},
     "units include each other: datatool/a -> datatool/b -> datatool/a"),
    ("three units", {"model/a.cpp": '#include "model/b.h"\n', "model/b.h": '#include "model/c.h"\n',
                     "model/c.cpp": '#include "model/a.h"\n'},
     "units include each other: model/a -> model/b -> model/c -> model/a"),
]


def main():
    failed = 0
    for what, files, expected in CASES:
        with tempfile.TemporaryDirectory() as root:
            for name, text in files.items():
                os.makedirs(os.path.join(root, os.path.dirname(name)), exist_ok=True)
                with open(os.path.join(root, name), "w", encoding="utf-8") as f:
                    f.write(text)
            run = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
        ok = run.returncode == 0 if expected is None else \
            run.returncode == 1 and expected in run.stderr
        if not ok:
            failed += 1
            print("%s: exit %d, said: %s" % (what, run.returncode, run.stderr.strip()),
                  file=sys.stderr)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
