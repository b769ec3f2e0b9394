#!/usr/bin/env python3
"""Fails when a C++ source differs from what clang-format 19 makes of it with
the tree's own .clang-format. Usage: check_format.py SOURCE_DIR"""
import os
import shutil
import subprocess
import sys

SKIP = 77  # ctest's SKIP_RETURN_CODE for this test
SOURCE_FOLDERS = ("app", "bench", "data", "datatool", "dialogs", "fuzz", "help", "model",
                  "platform", "report", "services", "tests", "widgets")


def clang_format():
    for name in ("clang-format-19", "clang-format"):
        path = shutil.which(name)
        if path:
            version = subprocess.run([path, "--version"], capture_output=True, text=True).stdout
            if "version 19." in version:
                return path
    return None


def sources(root):
    for folder in SOURCE_FOLDERS:
        for dirpath, _, files in os.walk(os.path.join(root, folder)):
            for name in files:
                if name.endswith((".cpp", ".h")):
                    yield os.path.join(dirpath, name)


def main():
    root = sys.argv[1]
    tool = clang_format()
    if tool is None:
        print("clang-format 19 is not installed (scripts/deps.sh installs it)")
        # CI must not pass by skipping.
        return 1 if os.environ.get("CI") == "true" else SKIP
    files = sorted(sources(root))
    differing = []
    for path in files:
        with open(path, "rb") as f:
            original = f.read()
        formatted = subprocess.run([tool, "--style=file", path], capture_output=True,
                                   check=True).stdout
        if formatted != original:
            differing.append(os.path.relpath(path, root))
    for path in differing:
        print(f"{path}: differs from .clang-format; run: clang-format-19 -i {path}")
    print(f"{len(files)} files checked, {len(differing)} to format")
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main())
