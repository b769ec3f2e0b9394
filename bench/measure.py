#!/usr/bin/env python3
"""Runs the benchmarks and prints every figure as a ratio to its baseline.

The machines are shared and noisy, so no absolute time is a result: each
figure is a ratio to a baseline measured in the same run, in interleaved
rounds (A B, B A, ...) after warm-up rounds, quoted as the median of the
per-round ratios with its interquartile range.

- Start-up: the program and the bare Qt window (bench_baseline), each under
  exitafterpaint and this script's own Xvfb and openbox; for context, the same
  bare window shown by a running program on a first window's OK
  (bench_second_window), the toolkit's floor for the main window's turn.
  Wall times come from the hook's timestamps against the moment of spawning,
  peak RSS from wait4.
- Instructions: the same two under callgrind, whole process, split where the
  hook dumps (first window painted, main window painted).
- Idle: the program left waiting for input, its CPU time and context
  switches (all threads) over a few seconds.
- Start-up per window manager: exec to the first window painted under each
  of six managers, the program (its About box) against the bare window and a
  plain dialog of the box's size (bench_plain_dialog), on a fresh session
  each.
- Google Benchmarks: bench_calculation and bench_window, rounds interleaved
  inside each binary.

Benchmarks are not tests: nothing here fails on a time. With --smoke every
target runs once, quickly, and the exit status says only whether they ran.
"""

import argparse
import glob
import json
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts"))
import xsession  # noqa: E402

HOOK_LINE = re.compile(r"^exitafterpaint: (.*)$", re.M)


class Failure(Exception):
    pass


# --- the X session --------------------------------------------------------

def x_session(display, workdir, wm="openbox"):
    """Xvfb with a window manager (scripts/xsession.py), stopped by PID when
    the run ends; the programs get a small environment of their own."""
    try:
        session = xsession.XSession(wm, display or None)
    except (AssertionError, RuntimeError) as e:
        raise Failure(str(e))
    runtime = os.path.join(workdir, "runtime")
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    session.env = {"DISPLAY": session.display, "PATH": "/usr/bin:/bin",
                   "HOME": os.environ.get("HOME", "/root"), "LANG": "C.UTF-8",
                   "XDG_RUNTIME_DIR": runtime}
    return session


# --- one start-up run -----------------------------------------------------

class Timeout(Exception):
    pass


def _alarm(signum, frame):
    raise Timeout()


def run_once(cmd, session, cwd, hook, extra_env=None, timeout=60):
    """Spawns cmd with the hook preloaded; returns the hook's figures."""
    env = dict(session.env, LD_PRELOAD=hook, **(extra_env or {}))
    err_path = os.path.join(cwd, ".bench-stderr")
    err = os.open(err_path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
    here = os.getcwd()
    os.chdir(cwd)
    try:
        spawned = time.monotonic_ns()
        pid = os.posix_spawn(cmd[0], cmd, env, file_actions=[
            (os.POSIX_SPAWN_DUP2, err, 2),
            (os.POSIX_SPAWN_OPEN, 1, "/dev/null", os.O_WRONLY, 0),
            (os.POSIX_SPAWN_CLOSE, err)])
    finally:
        os.chdir(here)
        os.close(err)
    old = signal.signal(signal.SIGALRM, _alarm)
    signal.alarm(timeout)
    try:
        _, status, usage = os.wait4(pid, 0)
    except Timeout:
        os.kill(pid, signal.SIGKILL)
        os.waitpid(pid, 0)
        raise Failure("%s did not end within %d s" % (os.path.basename(cmd[-1]), timeout))
    finally:
        signal.alarm(0)
        signal.signal(signal.SIGALRM, old)
    exited = time.monotonic_ns()
    with open(err_path, errors="replace") as f:
        stderr = f.read()
    os.unlink(err_path)
    code = os.waitstatus_to_exitcode(status)
    lines = HOOK_LINE.findall(stderr)
    if code != 0 or not lines or "=" not in lines[-1]:
        raise Failure("%s exited with %d:\n%s" % (" ".join(cmd), code, stderr.strip()))
    fields = dict(kv.split("=", 1) for kv in lines[-1].split())
    result = {"first": fields["first"], "maxrss_kib": usage.ru_maxrss,
              "exit_ns": exited - spawned,
              "painted_ns": int(fields["painted"]) - spawned,
              "loaded_ns": int(fields["loaded"]) - spawned,
              "app_ns": int(fields["app"]) - spawned}
    if "main" in fields:
        result["ok_to_main_ns"] = int(fields["main"]) - int(fields["ok"])
    return result


# --- statistics and printing ----------------------------------------------

def summary(values):
    values = sorted(values)
    if len(values) == 1:
        return values[0], values[0], values[0]
    q1, med, q3 = statistics.quantiles(values, n=4, method="inclusive")
    return med, q1, q3


def row(label, values, target=None, unit="x"):
    med, q1, q3 = summary(values)
    spread = "IQR %.3f-%.3f" % (q1, q3)
    verdict = ""
    if target is not None:
        verdict = "target <= %.2f%s: %s" % (target, unit,
                                           "within" if med <= target else "OVER")
    print("  %-50s %7.3f%s  [%s, n=%d]  %s" % (label, med, unit, spread, len(values), verdict))
    return med


def ms(ns):
    return "%.1f ms" % (ns / 1e6)


# --- start-up wall time and RSS --------------------------------------------

def startup(args, session, programs):
    baseline, program = programs
    rounds = []
    total = args.warmup + args.rounds
    for r in range(total):
        order = [("baseline", baseline), ("program", program), ("second", args.second)]
        if r % 2:
            order.reverse()
        got = {name: run_once(cmd, session, args.stage, args.hook) for name, cmd in order}
        if r >= args.warmup:
            rounds.append(got)
    first = rounds[0]["program"]["first"]
    about = first == "frmAbout"
    print("Start-up under Xvfb %s with openbox, %d rounds after %d warm-up rounds"
          % (session.display, args.rounds, args.warmup))
    print("  (ratios to the bare Qt window's exec to first paint; the program's "
          "first window: %s)" % first)
    b = [x["baseline"]["painted_ns"] for x in rounds]
    p = [x["program"]["painted_ns"] for x in rounds]
    row("exec -> %s painted (wall)" % ("About box" if about else "main window, no About box,"),
        [x / y for x, y in zip(p, b)], 1.10)
    if about:
        row("About OK -> main window painted (wall)",
            [x["program"]["ok_to_main_ns"] / x["baseline"]["painted_ns"] for x in rounds])
        # The toolkit's own floor for that: the bare window itself, shown by a
        # running program from a first window's OK.
        row("  floor: bare window shown on OK (wall, context)",
            [x["second"]["ok_to_main_ns"] / x["baseline"]["painted_ns"] for x in rounds])
        row("  main window / that floor (wall, context)",
            [x["program"]["ok_to_main_ns"] / x["second"]["ok_to_main_ns"] for x in rounds])
    else:
        print("  %-50s   n/a   (the program opens straight into its main window)"
              % "About OK -> main window painted (wall)")
    row("exec -> exit, whole run (wall, cross-check)",
        [x["program"]["exit_ns"] / x["baseline"]["exit_ns"] for x in rounds])
    row("peak RSS", [x["program"]["maxrss_kib"] / x["baseline"]["maxrss_kib"] for x in rounds],
        1.05)
    load = [x["program"]["loaded_ns"] / x["baseline"]["loaded_ns"] for x in rounds]
    row("exec -> libraries loaded (wall, context)", load)
    print("  context, medians: baseline exec -> first paint %s, peak RSS %.1f MiB; "
          "program %s, %.1f MiB" % (
              ms(summary(b)[0]), summary([x["baseline"]["maxrss_kib"] for x in rounds])[0] / 1024,
              ms(summary(p)[0]), summary([x["program"]["maxrss_kib"] for x in rounds])[0] / 1024))
    return about


# --- instructions (callgrind) ----------------------------------------------

def callgrind_parts(prefix):
    """Ir of each part of one callgrind run, in order (part 1 first)."""
    files = sorted(glob.glob(prefix + ".*"), key=lambda f: int(f.rsplit(".", 1)[1]))
    files.append(prefix)
    parts = []
    for path in files:
        if not os.path.exists(path):
            continue
        with open(path) as f:
            text = f.read()
        m = re.search(r"^(?:totals|summary): (\d+)", text, re.M)
        parts.append(int(m.group(1)) if m else 0)
    return parts


def instructions(args, session, programs):
    baseline, program = programs
    # Kept for callgrind_annotate; replaced by the next run.
    outdir = os.path.join(args.build, "bench", "callgrind")
    shutil.rmtree(outdir, ignore_errors=True)
    os.makedirs(outdir)
    results = {"baseline": [], "program": []}
    for r in range(args.callgrind_rounds):
        order = [("baseline", baseline), ("program", program)]
        if r % 2:
            order.reverse()
        for name, cmd in order:
            prefix = os.path.join(outdir, "%s.%d" % (name, r))
            run_once(["/usr/bin/valgrind", "--tool=callgrind", "--callgrind-out-file=" + prefix]
                     + cmd, session, args.stage, args.hook, timeout=300)
            results[name].append(callgrind_parts(prefix))
    print("Instructions (callgrind, whole process, %d runs each, interleaved)"
          % args.callgrind_rounds)
    b_first = [p[0] for p in results["baseline"]]
    p_first = [p[0] for p in results["program"]]
    about = len(results["program"][0]) >= 3
    row("exec -> %s painted (Ir)" % ("About box" if about else "main window"),
        [x / y for x, y in zip(p_first, b_first)], 1.10)
    if about:
        row("About painted -> main window painted (Ir)",
            [p[1] / b for p, b in zip(results["program"], b_first)])
    row("whole process to exit (Ir)",
        [sum(p) / sum(b) for p, b in zip(results["program"], results["baseline"])])
    spread = lambda v: 100 * (max(v) - min(v)) / statistics.median(v)
    print("  context: baseline %.1f M Ir to first paint (spread %.2f %%), program %.1f M "
          "(spread %.2f %%); profiles in %s" % (
              statistics.median(b_first) / 1e6, spread(b_first),
              statistics.median(p_first) / 1e6, spread(p_first), outdir))


# --- idle -----------------------------------------------------------------

def proc_counters(pid):
    ticks = 0
    switches = 0
    for task in glob.glob("/proc/%d/task/*" % pid):
        try:
            with open(task + "/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            ticks += int(fields[11]) + int(fields[12])  # utime, stime
            with open(task + "/status") as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches",
                                        "nonvoluntary_ctxt_switches")):
                        switches += int(line.split()[1])
        except (FileNotFoundError, ProcessLookupError):
            pass
    return ticks, switches


def idle_once(cmd, session, cwd, hook, mode, seconds):
    env = dict(session.env, LD_PRELOAD=hook, EXITAFTERPAINT=mode)
    err = tempfile.TemporaryFile()
    proc = subprocess.Popen(cmd, cwd=cwd, env=env, stdout=subprocess.DEVNULL, stderr=err)
    try:
        deadline = time.monotonic() + 30
        while True:
            err.seek(0)
            text = err.read().decode(errors="replace")
            if "exitafterpaint: ready" in text:
                break
            if proc.poll() is not None or time.monotonic() > deadline:
                raise Failure("%s did not reach its window:\n%s" % (cmd[0], text))
            time.sleep(0.05)
        time.sleep(1.0)  # let the window manager and the first repaints settle
        threads = [len(glob.glob("/proc/%d/task/*" % proc.pid))]
        t0, s0 = proc_counters(proc.pid)
        time.sleep(seconds)
        t1, s1 = proc_counters(proc.pid)
        threads.append(len(glob.glob("/proc/%d/task/*" % proc.pid)))
    finally:
        xsession.stop_processes([proc])
    hz = os.sysconf("SC_CLK_TCK")
    return (t1 - t0) * 1000 / hz, s1 - s0, threads


def idle(args, session, programs, about):
    baseline, program = programs
    print("Idle, waiting for input (%g s after 1 s of settling; CPU time and context "
          "switches of all threads, %d ms a tick)" % (args.idle_seconds,
                                                    1000 // os.sysconf("SC_CLK_TCK")))
    cases = [("bare Qt window (reference)", baseline, "stay-first")]
    if about:
        cases.append(("program at its About box", program, "stay-first"))
    cases.append(("program at its main window", program, "stay-main"))
    for label, cmd, mode in cases:
        cpu, switches, threads = idle_once(cmd, session, args.stage, args.hook, mode,
                                           args.idle_seconds)
        # A thread that ends in the window takes its own count with it.
        print("  %-50s CPU %5.1f ms, %3d wake-ups (%.1f/s), threads %d -> %d" % (
            label, cpu, switches, switches / args.idle_seconds, threads[0], threads[1]))


# --- start-up under each window manager -----------------------------------

def managers(args, workdir):
    """exec -> first window painted under each manager, for the program (its
    About box, painted once the manager has mapped it), the bare window and a
    plain dialog of the box's size, in interleaved rounds on a fresh session."""
    programs = [("program", [os.path.join(args.build, "Vellacort")]),
                ("bare", [os.path.join(args.build, "bench", "bench_baseline")]),
                ("plain", args.plain)]
    print("Start-up under each window manager (%d rounds after %d warm-up rounds; seconds "
          "from exec to the first window painted, medians; ratios per round, IQR)"
          % (args.rounds, args.warmup))
    print("  %-9s %8s %8s %8s  %-22s %-22s %s" % ("manager", "program", "bare", "plain",
                                                   "program/plain", "program/bare",
                                                   "target: <= 1.25 x plain or + 0.15 s"))
    for wm in args.managers:
        session = x_session(args.display, workdir, wm)
        try:
            rounds = []
            for r in range(args.warmup + args.rounds):
                order = programs if r % 2 == 0 else programs[::-1]
                got = {name: run_once(cmd, session, args.stage, args.hook,
                                      {"EXITAFTERPAINT": "first"}) for name, cmd in order}
                if got["program"]["first"] != "frmAbout":
                    raise Failure("under %s the program's first window was %s"
                                  % (wm, got["program"]["first"]))
                if r >= args.warmup:
                    rounds.append({name: x["painted_ns"] for name, x in got.items()})
        finally:
            session.stop()
        med = {name: summary([x[name] for x in rounds])[0] / 1e9 for name, _ in programs}
        ratio = lambda b: "%.2f (%.2f-%.2f)" % summary([x["program"] / x[b] for x in rounds])
        over_plain = summary([x["program"] / x["plain"] for x in rounds])[0]
        within = over_plain <= 1.25 or med["program"] - med["plain"] <= 0.15
        print("  %-9s %8.3f %8.3f %8.3f  %-22s %-22s %s" % (
            wm, med["program"], med["bare"], med["plain"], ratio("plain"), ratio("bare"),
            "within" if within else "OVER"))


# --- Google Benchmarks ------------------------------------------------------

def google_benchmark(args, binary):
    rounds = args.warmup + args.rounds
    cmd = [binary, "--rounds=%d" % rounds, "--benchmark_format=json",
           "--benchmark_min_time=%g" % args.min_time]
    r = subprocess.run(cmd, capture_output=True, text=True, timeout=600)
    if r.returncode != 0:
        raise Failure("%s failed:\n%s" % (" ".join(cmd), r.stderr.strip()))
    data = json.loads(r.stdout)
    per = {}
    for b in data["benchmarks"]:
        name, round_ = b["name"].split("/round:")
        per.setdefault(int(round_), {})[name] = b
    return [per[k] for k in sorted(per) if k > args.warmup]


def google_benchmarks(args):
    print("Google Benchmarks (%d interleaved rounds after %d warm-up rounds each, "
          "min time %g s per case)" % (args.rounds, args.warmup, args.min_time))
    rounds = google_benchmark(args, os.path.join(args.build, "bench", "bench_calculation"))
    t = lambda b: b["real_time"]
    n = rounds[0]["calculation"]["combinations"]
    row("calculation per combination / floor", [t(x["calculation"]) / t(x["floor"])
                                                for x in rounds])
    print("  context: %d combinations; medians per combination: calculation %.1f ns, "
          "floor %.1f ns" % (n, summary([t(x["calculation"]) / n for x in rounds])[0],
                            summary([t(x["floor"]) / n for x in rounds])[0]))
    rounds = google_benchmark(args, os.path.join(args.build, "bench", "bench_window"))
    row("one recalculation (River clicked) / 3 setText",
        [t(x["recalculation"]) / t(x["setText3"]) for x in rounds])
    row("Check All from the opening state / one recalc.",
        [t(x["checkAll"]) / t(x["recalculation"]) for x in rounds])
    row("River click with its handling cut off / 3 setText",
        [t(x["toggleOnly"]) / t(x["setText3"]) for x in rounds])
    print("  context: recalculations per River click %g, per Check All %g; medians: "
          "3 setText %.0f ns, click alone %.0f ns, recalculation %.0f ns, Check All %.0f ns" % (
              rounds[0]["recalculation"]["recalculations"],
              rounds[0]["checkAll"]["recalculations"],
              summary([t(x["setText3"]) for x in rounds])[0],
              summary([t(x["toggleOnly"]) for x in rounds])[0],
              summary([t(x["recalculation"]) for x in rounds])[0],
              summary([t(x["checkAll"]) for x in rounds])[0]))


# --- smoke ----------------------------------------------------------------

def smoke(args, session, programs):
    ran = 0
    got = run_once(args.plain, session, args.stage, args.hook, {"EXITAFTERPAINT": "first"})
    print("smoke: %s painted %s and ended" % (os.path.basename(args.plain[0]), got["first"]))
    ran += 1
    for cmd in list(programs) + [args.second]:
        got = run_once(cmd, session, args.stage, args.hook)
        then = ", then frmMain," if "ok_to_main_ns" in got else ""
        print("smoke: %s painted %s%s and ended" % (os.path.basename(cmd[0]), got["first"], then))
        ran += 1
    for name in ("bench_calculation", "bench_window"):
        binary = os.path.join(args.build, "bench", name)
        r = subprocess.run([binary, "--benchmark_min_time=0.001"], capture_output=True,
                           text=True, timeout=300)
        if r.returncode != 0:
            raise Failure("%s failed:\n%s%s" % (name, r.stdout, r.stderr))
        print("smoke: %s ran %d cases" % (name, r.stdout.count("/round:")))
        ran += 1
    print("bench smoke: ok, %d targets ran" % ran)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--build", required=True, help="build folder with the bench targets")
    ap.add_argument("--stage", required=True, help="folder holding the shipped files")
    ap.add_argument("--display", default="", help="X display for Xvfb (default: a free one)")
    ap.add_argument("--rounds", type=int, default=15)
    ap.add_argument("--warmup", type=int, default=3)
    ap.add_argument("--callgrind-rounds", type=int, default=3)
    ap.add_argument("--idle-seconds", type=float, default=5)
    ap.add_argument("--min-time", type=float, default=0.1)
    ap.add_argument("--managers", default=",".join(xsession.WINDOW_MANAGERS),
                    help="window managers for the start-up per manager (comma-separated, "
                         "or empty for none)")
    ap.add_argument("--smoke", action="store_true")
    args = ap.parse_args()
    args.build = os.path.abspath(args.build)
    args.stage = os.path.abspath(args.stage)
    args.hook = os.path.join(args.build, "bench", "libexitafterpaint.so")
    programs = ([os.path.join(args.build, "bench", "bench_baseline")],
                [os.path.join(args.build, "Vellacort")])
    args.second = [os.path.join(args.build, "bench", "bench_second_window")]
    args.plain = [os.path.join(args.build, "bench", "bench_plain_dialog")]
    args.managers = [m for m in args.managers.split(",") if m]

    workdir = tempfile.mkdtemp(prefix="vellacort-bench-")
    session = None
    try:
        session = x_session(args.display, workdir)
        if args.smoke:
            smoke(args, session, programs)
            return 0
        print("Vellacort T.Y.C. benchmarks on %d cores (%s)" % (
            os.cpu_count(), time.strftime("%Y-%m-%d %H:%M")))
        about = startup(args, session, programs)
        if args.callgrind_rounds > 0:
            instructions(args, session, programs)
        if args.idle_seconds > 0:
            idle(args, session, programs, about)
        session.stop()
        session = None
        if args.managers:
            managers(args, workdir)
        google_benchmarks(args)
        return 0
    except Failure as e:
        print("bench: %s" % e, file=sys.stderr)
        return 1
    finally:
        if session:
            session.stop()
        shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
