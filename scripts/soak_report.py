"""Sums up a soak (scripts/soak.sh): each test's passes out of the runs, its
slowest step, and a failures.txt with the tail of every failing output.
Usage: soak_report.py LOG_FOLDER RUNS"""

import collections
import glob
import os
import sys
import xml.etree.ElementTree as ET

TAIL_LINES = 40

logs, runs = sys.argv[1], int(sys.argv[2])
passes = collections.Counter()
skips = collections.Counter()
seen = set()
longest = {}
failures = []
for i in range(1, runs + 1):
    path = os.path.join(logs, "run-%d.xml" % i)
    if not os.path.exists(path):
        continue
    for case in ET.parse(path).getroot().iter("testcase"):
        name = case.get("name")
        seen.add(name)
        if case.find("skipped") is not None:
            skips[name] += 1
            continue
        longest[name] = max(longest.get(name, 0.0), float(case.get("time", 0)))
        if case.find("failure") is None and case.find("error") is None:
            passes[name] += 1
        else:
            out = case.findtext("system-out") or ""
            failures.append((i, name, out.rstrip("\n").split("\n")[-TAIL_LINES:]))

slowest = {}
for path in glob.glob(os.path.join(logs, "run-*.times")):
    with open(path) as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            if len(fields) != 3:
                continue
            test, step, seconds = fields[0], fields[1], float(fields[2])
            if seconds > slowest.get(test, ("", -1.0))[1]:
                slowest[test] = (step, seconds)

with open(os.path.join(logs, "failures.txt"), "w") as f:
    for i, name, tail in failures:
        f.write("=== run %d: %s (last %d lines)\n" % (i, name, TAIL_LINES))
        f.write("\n".join(tail) + "\n\n")

width = max([len(n) for n in seen] + [4])
print("%-*s  %7s  %8s  %s" % (width, "test", "passed", "longest", "slowest step"))
for name in sorted(seen):
    step, seconds = slowest.get(name, ("-", 0.0))
    skipped = " (skipped %d times)" % skips[name] if skips[name] else ""
    print("%-*s  %3d/%-3d  %7.1fs  %.1fs %s%s" % (width, name, passes[name], runs,
                                                 longest.get(name, 0.0), seconds, step, skipped))
print("%d failures%s" % (len(failures),
                         ", their output's tails in " + os.path.join(logs, "failures.txt")
                         if failures else ""))
