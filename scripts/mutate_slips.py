"""Reads and applies a mutation run's list of slips (scripts/mutate.sh).
Usage: mutate_slips.py check LIST SOURCE    names, one a line, or the faults
       mutate_slips.py apply LIST SOURCE N  applies slip N (from 1)

The list holds one block a slip, blank lines between, '#' lines ignored:
    slip: a short name
    file: a path inside the source tree
    find: the exact text, found exactly once in that file
    into: what it becomes; nothing after the colon deletes it
One space after each colon is dropped; the rest of the line is the text.
A deleted text that stands alone on its line takes the line with it, so the
slip leaves no blank line behind."""

import os
import sys

KEYS = ("slip", "file", "find", "into")


class ListError(Exception):
    pass


def read_slips(path):
    slips, block = [], {}

    def close(line_no):
        if not block:
            return
        missing = [k for k in KEYS if k not in block]
        if missing:
            raise ListError("%s:%d: the slip ends without %s" % (path, line_no, ", ".join(missing)))
        if not block["find"]:
            raise ListError("%s:%d: 'find' is empty" % (path, block["line"]))
        slips.append(dict(block))
        block.clear()

    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    for no, line in enumerate(lines, 1):
        if line.startswith("#"):
            continue
        if not line.strip():
            close(no)
            continue
        key, colon, value = line.partition(":")
        if not colon or key not in KEYS:
            raise ListError("%s:%d: expected one of %s, then ':'" % (path, no, ", ".join(KEYS)))
        if key in block:
            raise ListError("%s:%d: a second '%s' in one slip (a blank line between slips)" % (path, no, key))
        if key == "slip" and block:
            raise ListError("%s:%d: 'slip' must open its block" % (path, no))
        block.setdefault("line", no)
        block[key] = value[1:] if value.startswith(" ") else value
    close(len(lines))
    if not slips:
        raise ListError("%s: no slips" % path)
    names = [s["slip"] for s in slips]
    for name in names:
        if names.count(name) > 1:
            raise ListError("%s: the name '%s' is used twice" % (path, name))
    return slips


def mutated(slip, source):
    """The file's new text; raises ListError when the slip no longer fits."""
    path = os.path.join(source, slip["file"])
    where = "%s (line %d of the list)" % (slip["slip"], slip["line"])
    if not os.path.isfile(path):
        raise ListError("%s: no file %s" % (where, slip["file"]))
    with open(path, encoding="utf-8", newline="") as f:
        text = f.read()
    count = text.count(slip["find"])
    if count != 1:
        raise ListError("%s: '%s' occurs %d times in %s, not once" % (where, slip["find"], count, slip["file"]))
    at = text.index(slip["find"])
    end = at + len(slip["find"])
    if not slip["into"]:
        start = text.rfind("\n", 0, at) + 1
        stop = text.find("\n", end)
        stop = len(text) if stop < 0 else stop + 1
        if not text[start:at].strip() and not text[end:stop].strip():
            return text[:start] + text[stop:]
    return text[:at] + slip["into"] + text[end:]


def main(argv):
    if len(argv) < 3 or argv[0] not in ("check", "apply") or (argv[0] == "apply") != (len(argv) == 4):
        print(__doc__.split("\n\n")[0], file=sys.stderr)
        return 2
    try:
        slips = read_slips(argv[1])
        if argv[0] == "check":
            for slip in slips:
                mutated(slip, argv[2])
            for slip in slips:
                print("%s\t%s" % (slip["slip"], slip["file"]))
            return 0
        slip = slips[int(argv[3]) - 1]
        text = mutated(slip, argv[2])
        with open(os.path.join(argv[2], slip["file"]), "w", encoding="utf-8", newline="") as f:
            f.write(text)
        return 0
    except (ListError, OSError, UnicodeDecodeError) as e:
        print("mutate: %s" % e, file=sys.stderr)
        return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
