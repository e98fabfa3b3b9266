#!/usr/bin/env python3
"""Measures what users feel, side by side in one run, and checks each figure against its goal.

Prints one line per figure, "name: value (goal)", and exits nonzero when a figure misses its goal.
Every figure but the Windows test phase (a time on two pinned cores) is a ratio of two things measured in
the same run, so a busy machine moves both alike.
"""
import json
import os
import re
import statistics
import struct
import subprocess
import sys
import tempfile
import threading
import time

BUILD = sys.argv[1] if len(sys.argv) > 1 else "build/release"
ORVINDEL = os.path.join(BUILD, "shell", "orvindel")
CLI = os.path.join(BUILD, "console", "orvindel-cli")
DEVICE = os.path.join(BUILD, "tools", "device", "orvindel-device")
MINIMAL = os.path.join(BUILD, "bench", "minimal_window")
# The window program with a watch on its window: start-up and close-to-exit times.
PROBE = os.path.join(BUILD, "bench", "orvindel-probe")
WINDOW_BENCH = os.path.join(BUILD, "bench", "window_bench")
MODEL_BENCH = os.path.join(BUILD, "bench", "model_bench")
ESTIMATE_PROBE = os.path.join(BUILD, "bench", "estimate_probe")
HANDSHAKE_FLOOR = os.path.join(BUILD, "bench", "handshake_floor")
VIEW_BENCH = os.path.join(BUILD, "bench", "view_bench")
AVR = os.path.join(BUILD, "tools", "avr", "orvindel-avr")
SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
# The protocol header, which the program and the firmware share.
PROTOCOL = os.path.join(SOURCE, "protocol", "DeviceProtocol.h")
FIRMWARE_CONFIG = os.path.join(SOURCE, "firmware", "Config.h")


def header_constant(header, name):
    """A number #defined in a C header of the project."""
    with open(header) as f:
        for line in f:
            words = line.split()
            if len(words) >= 3 and words[:2] == ["#define", name]:
                return int(words[2])
    raise SystemExit(f"{name} not found in {header}")


# One byte on the line.
BYTE_SECONDS = header_constant(PROTOCOL, "ORV_FRAME_BITS") / header_constant(PROTOCOL, "ORV_LINE_RATE")

failures = []


def report(name, value, goal_text, ok=True):
    print(f"{name}: {value} ({goal_text})", flush=True)
    if not ok:
        failures.append(name)


def write_picture(path, points):
    with open(path, "wb") as f:
        for x, y in points:
            f.write(struct.pack("<ii", x, y))


def full_picture():
    """1000 points, 999 steps within one step of each other and none of them zero."""
    points, x, y = [], 400, 300
    for i in range(1000):
        points.append((x, y))
        x += 90 if (i // 7) % 2 == 0 else -90
        y += 1 if i % 2 == 0 else 100 if (i // 50) % 2 == 0 else -100
    return points


class Device:
    """An orvindel-device on its own pseudo-terminal, its output read as it comes."""

    def __init__(self, *args):
        self.proc = subprocess.Popen([DEVICE, *args], stdout=subprocess.PIPE, text=True)
        first = self.proc.stdout.readline()
        self.path = first.strip().rsplit(" ", 1)[-1]
        self.lines = []
        self.times = []
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.proc.stdout:
            self.times.append(time.monotonic())
            self.lines.append(line.strip())

    def wait_summary(self, count, limit=30):
        end = time.monotonic() + limit
        while time.monotonic() < end:
            summaries = [i for i, l in enumerate(self.lines) if "received" in l]
            if len(summaries) >= count:
                i = summaries[count - 1]
                return self.lines[i], self.times[i]
            time.sleep(0.01)
        raise RuntimeError("the device printed no summary")

    def stop(self):
        self.proc.terminate()
        self.proc.wait(10)


def numbers(summary):
    words = summary.replace(",", " ").split()
    handshake = int(words[words.index("handshake") - 1])
    pairs = int(words[words.index("step") - 1])
    return handshake, pairs


def line_rate(tmp, runs=5):
    picture = os.path.join(tmp, "full.orv")
    write_picture(picture, full_picture())
    idle = 0.3
    device = Device("--idle", str(int(idle * 1000)), "--stay")
    ratios, finish_ratios = [], []
    try:
        for run in range(1, runs + 1):
            start = time.monotonic()
            proc = subprocess.Popen([ORVINDEL, "--program", picture, "--port", device.path],
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
            completed = None
            for line in proc.stdout:
                if line.strip() == "Sending Completed":
                    completed = time.monotonic()
            proc.wait(30)
            if completed is None:
                raise RuntimeError("no Sending Completed: " + proc.stderr.read())
            summary, printed = device.wait_summary(run)
            handshake, pairs = numbers(summary)
            if pairs != 999:
                raise RuntimeError("the device drew %d steps, not 999" % pairs)
            line_time = (handshake + 1 + 2 * pairs) * BYTE_SECONDS  # the reply crossed too
            ratios.append((completed - start) / line_time)
            finish_ratios.append((printed - idle - start) / line_time)
    finally:
        device.stop()
    # A pseudo-terminal's buffer takes a whole picture at once, so the program's own
    # end says little: the goal is on the device's last byte.
    finish = statistics.median(finish_ratios)
    report("transfer/device-finish-rate", f"{finish:.3f}",
           "wall time until the device had the last byte, over the line time; goal: at most 1.05", finish <= 1.05)
    report("transfer/line-rate", f"{statistics.median(ratios):.3f}",
           "until the program said \"Sending Completed\", over the line time; no goal")


def task_wakeups(pid):
    """Voluntary context switches of each thread of a process, by thread id: each is a sleep that something ended."""
    counts = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/status") as f:
                for line in f:
                    if line.startswith("voluntary_ctxt_switches:"):
                        counts[tid] = int(line.split()[1])
        except OSError:
            pass
    return counts


def write_calls(pid):
    with open(f"/proc/{pid}/io") as f:
        for line in f:
            if line.startswith("syscw:"):
                return int(line.split()[1])
    raise RuntimeError("no syscw in /proc/%d/io" % pid)


def cpu_seconds(pid):
    """CPU time of a process's live threads so far, to the nanosecond (the scheduler's own count)."""
    total = 0
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                total += int(f.read().split()[0])
        except OSError:
            pass
    return total / 1e9


def silent_handshake(command):
    """One handshake with a silent device until it times out: the CPU share over the whole run, and the
    wake-ups of the busiest thread per handshake byte between 1 s and 4 s into it (each byte is one write);
    beside them, to tell start-up from the steady handshake, the CPU time of the first second (start-up
    and the first hundred bytes) and the share between 1 s and 4 s."""
    start = time.monotonic()
    proc = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1)
    wakeups, writes, cpu, at = task_wakeups(proc.pid), write_calls(proc.pid), cpu_seconds(proc.pid), time.monotonic()
    time.sleep(3)
    later, bytes_sent = task_wakeups(proc.pid), write_calls(proc.pid) - writes
    steady = (cpu_seconds(proc.pid) - cpu) / (time.monotonic() - at)
    _, _, usage = os.wait4(proc.pid, 0)
    wall = time.monotonic() - start
    busiest = max(later[t] - wakeups.get(t, 0) for t in later)
    return (usage.ru_utime + usage.ru_stime) / wall, busiest / max(bytes_sent, 1), cpu, steady


def cpu_share(tmp, runs=3):
    picture = os.path.join(tmp, "small.orv")
    write_picture(picture, [(0, 0), (100, 100)])
    device = Device("--mode", "silent", "--stay")
    programs = {"handshake": [ORVINDEL, "--program", picture, "--port", device.path],
                "handshake-cli": [CLI, "--program", picture, "--port", device.path],
                # What any program that writes a byte at the handshake's pace costs here: the machine's floor.
                "handshake-floor": [HANDSHAKE_FLOOR, device.path]}
    try:
        # In turn, so that load on the machine falls on all alike.
        results = {name: [] for name in programs}
        for _ in range(runs):
            for name, command in programs.items():
                results[name].append(silent_handshake(command))
        for name, runs_of in results.items():
            share = statistics.median(r[0] for r in runs_of)
            steady = statistics.median(r[3] for r in runs_of)
            if name == "handshake-floor":
                report(f"{name}/cpu-share", f"{share:.4f}", "a program that only writes one byte per handshake interval for "
                       "5 s, start-up included; no goal: the least the handshake can cost on this machine")
                report(f"{name}/steady-share", f"{steady:.4f}", "between 1 s and 4 s; no goal")
                continue
            report(f"{name}/cpu-share", f"{share:.4f}", "5 s silent handshake, start-up included; goal: at most 0.01",
                   share <= 0.01)
            first = statistics.median(r[2] for r in runs_of)
            report(f"{name}/first-second-cpu", f"{first * 1000:.1f} ms", "start-up and the first second of the "
                   "handshake; no goal")
            report(f"{name}/steady-share", f"{steady:.4f}", "between 1 s and 4 s into the handshake; no goal")
            wakes = max(r[1] for r in runs_of)
            report(f"{name}/wakeups-per-byte", f"{wakes:.2f}",
                   "voluntary context switches of the busiest thread per handshake byte, worst of %d runs; "
                   "goal: at most 2" % runs, wakes <= 2)
    finally:
        device.stop()


def drawing_picture():
    """1000 points, steps of 1 to 8 units and none repeated, so the firmware's motion takes about 20 s."""
    points, x, y = [], 200, 200
    for i in range(1000):
        points.append((x, y))
        x += (1 + i % 8) * (1 if (i // 40) % 2 == 0 else -1)
        y += (i % 5) - 2 if i % 5 != 2 else 3
    return points


def avr_draw(tmp, mcu, picture, points, extra=()):
    """One picture through orvindel-avr: the harness's summary and timing, and its CPU time over its run."""
    env = dict(os.environ, HOME=tmp, XDG_CONFIG_HOME=os.path.join(tmp, "config"))
    start = "%d,%d" % points[0]
    harness_start = time.monotonic()
    harness = subprocess.Popen([AVR, "--mcu", mcu, "--start", start, "--pictures", "1", "--timing", *extra],
                               stdout=subprocess.PIPE, text=True)
    path = harness.stdout.readline().strip().rsplit(" ", 1)[-1]
    launch = time.monotonic()
    program = subprocess.run([ORVINDEL, "--program", picture, "--port", path], capture_output=True, text=True,
                             env=env, timeout=60)
    if "Sending Completed" not in program.stdout.splitlines():
        harness.kill()
        raise RuntimeError("no Sending Completed: " + program.stdout + program.stderr)
    lines = harness.stdout.read().splitlines()
    _, _, usage = os.wait4(harness.pid, 0)
    wall = time.monotonic() - harness_start
    summary = next(l for l in lines if l.startswith("orvindel-avr: picture 1: "))
    timing = next(l for l in lines if l.startswith("orvindel-avr: picture 1 timing: "))
    figures = {}
    for part in timing.split(": ", 2)[2].split(", "):
        words = part.rsplit(" ", 1)
        figures[words[0]] = float(words[1])
    words = summary.replace(",", " ").split()
    return {
        "launch": launch,
        "handshake": int(words[words.index("handshake") - 1]),
        "pairs": int(words[words.index("step") - 1]),
        "overruns": int(words[words.index("overruns") - 1]),
        "holds": int(words[words.index("CTS") - 1]),
        "timing": figures,
        "cpu": (usage.ru_utime + usage.ru_stime) / wall,
    }


def avr(tmp):
    """The firmware in simavr, at real time: the line's pace, the motion's pace and the harness's CPU."""
    if not os.path.exists(AVR):
        print("avr: skipped, orvindel-avr was not built (it needs libsimavr-dev and libelf-dev)", flush=True)
        return
    points = drawing_picture()
    picture = os.path.join(tmp, "drawing.orv")
    write_picture(picture, points)
    rate = header_constant(FIRMWARE_CONFIG, "ORV_MAX_PULSE_RATE")
    ticks = sum(max(abs(b[0] - a[0]), abs(b[1] - a[1])) for a, b in zip(points, points[1:]))
    ideal = ticks / rate
    # The Mega's ring takes the whole picture, so only its line sets the pace there;
    # the Uno's smaller ring holds the line with CTS while the machine catches up.
    for mcu, line_goal in (("atmega2560", True), ("atmega328p", False)):
        run = avr_draw(tmp, mcu, picture, points)
        if run["pairs"] != len(points) - 1 or run["overruns"] != 0:
            raise RuntimeError("%s drew %d steps with %d overruns" % (mcu, run["pairs"], run["overruns"]))
        line_time = (run["handshake"] + 1 + 2 * run["pairs"]) * BYTE_SECONDS
        line = (run["timing"]["last byte"] - run["launch"]) / line_time
        # From the first pulse to the last is one tick short of the whole motion.
        motion = (run["timing"]["last pulse"] - run["timing"]["first pulse"] + 1 / rate) / ideal
        if line_goal:
            report(f"avr/{mcu}/line-rate", f"{line:.3f}",
                   "launch to the device's last byte, over the line time; goal: at most 1.05", line <= 1.05)
        else:
            report(f"avr/{mcu}/line-rate", f"{line:.3f}", "its ring is smaller than the picture, so CTS may hold the line; no goal")
        report(f"avr/{mcu}/motion-rate", f"{motion:.4f}",
               f"motion time over {ticks} ticks at {rate} pulses/s; goal: at most 1.02", motion <= 1.02)
        report(f"avr/{mcu}/harness-cpu-share", f"{run['cpu']:.3f}", "of a core, at real time; goal: at most 0.15",
               run["cpu"] <= 0.15)
        estimate_error(f"avr/{mcu}/drawing-estimate-error", picture, rate, run)
    # Steps long enough that the Uno's ring fills and CTS holds the line at the end.
    held = os.path.join(tmp, "held.orv")
    points = held_picture()
    write_picture(held, points)
    run = avr_draw(tmp, "atmega328p", held, points)
    if run["holds"] == 0:
        raise RuntimeError("the picture meant to fill the ring never held the line")
    estimate_error("avr/atmega328p/held-drawing-estimate-error", held, rate, run, f", {run['holds']} CTS holds")
    avr_lost_answer(tmp)


def held_picture():
    """1000 points, steps of 20 to 30 units: about a minute of drawing, longer than the Uno's ring can wait for."""
    points, x, y = [], 300, 300
    for i in range(1000):
        points.append((x, y))
        x += (20 + i % 11) * (1 if (i // 10) % 2 == 0 else -1)
        y += 3 if (i // 25) % 2 == 0 else -3
    return points


def estimate_error(name, picture, rate, run, note=""):
    """The drawing time the program works out against the harness's, from the first step byte to the last pulse."""
    # The harness reports a picture when its pen goes up, before any way back.
    estimate = drawing_estimate(picture, rate, back=False)
    began = run["timing"]["first step"] - 2 * BYTE_SECONDS
    measured = run["timing"]["last pulse"] - began
    error = abs(estimate - measured) / measured
    report(name, f"{error:.4f}", f"the program's {estimate:.3f} s against the harness's {measured:.3f} s{note}; "
           "goal: at most 0.02", error <= 0.02)


def drawing_estimate(picture, rate, back):
    """The drawing time, in seconds, that the program works out for a picture file."""
    out = subprocess.run([ESTIMATE_PROBE, picture, str(rate), "1" if back else "0"], capture_output=True, text=True,
                         check=True).stdout
    return float(out.split(",")[0].split()[1])


def avr_lost_answer(tmp, runs=5):
    """What one answer lost on the line costs: launch to the first pulse, with and without --drop-answers 1."""
    points = [(0, 0), (3, 4)]
    picture = os.path.join(tmp, "lost-answer.orv")
    write_picture(picture, points)
    for mcu in ("atmega328p", "atmega2560"):
        first = {}
        for lost in (0, 1):
            runs_of = [avr_draw(tmp, mcu, picture, points, ("--drop-answers", str(lost))) for _ in range(runs)]
            first[lost] = statistics.median(r["timing"]["first pulse"] - r["launch"] for r in runs_of)
        delay = (first[1] - first[0]) * 1000
        report(f"avr/{mcu}/lost-answer-delay-ms", f"{delay:.0f}",
               "launch to the first pulse, one answer lost against none, median of %d; goal: at most 100" % runs,
               delay <= 100)


def timed_start(command, env):
    """Seconds from launch until the program says its window is shown, and its peak memory."""
    start = time.monotonic()
    proc = subprocess.Popen(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    shown = proc.stdout.readline()
    seconds = time.monotonic() - start
    proc.stdout.read()
    _, status, usage = os.wait4(proc.pid, 0)
    if os.waitstatus_to_exitcode(status) != 0 or shown.strip() != "shown":
        raise RuntimeError("%s failed to start" % command[0])
    return seconds, usage.ru_maxrss


def startup(tmp, runs=21):
    picture = os.path.join(tmp, "start.orv")
    write_picture(picture, full_picture())
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", ORVINDEL_EXIT_WHEN_SHOWN="1",
               HOME=tmp, XDG_CONFIG_HOME=os.path.join(tmp, "config"))
    probe = dict(env, ORVINDEL_PROBE="quit")
    cases = {"empty": ([PROBE], probe), "1000-points": ([PROBE, picture], probe)}
    # A main window with a menu bar and a status bar showing one line: what users compare with.
    yardstick = {"minimal": ([MINIMAL], env)}
    times = {name: [] for name in list(cases) + list(yardstick)}
    memory = {name: 0 for name in times}
    for _ in range(runs):  # interleaved, so that load on the machine falls on all alike
        for name, (command, environment) in list(cases.items()) + list(yardstick.items()):
            seconds, rss = timed_start(command, environment)
            times[name].append(seconds)
            memory[name] = max(memory[name], rss)
    base = statistics.median(times["minimal"])
    for name in cases:
        ratio = statistics.median(times[name]) / base
        report(f"startup/ratio-{name}", f"{ratio:.3f}", "to the first painted frame; goal: at most 1.10", ratio <= 1.10)
    for name in times:
        report(f"startup/time-{name}", f"{statistics.median(times[name]) * 1000:.1f} ms", "median; no goal")
    for name in times:
        report(f"startup/rss-{name}", f"{memory[name] / 1024:.1f} MiB", "resident memory at its peak; no goal")


def timed_close(command, env):
    """Seconds from the window's close until its process has ended."""
    proc = subprocess.Popen(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    for expected in ("shown", "closing"):
        if proc.stdout.readline().strip() != expected:
            proc.kill()
            raise RuntimeError("%s did not say %s" % (command[0], expected))
    start = time.monotonic()
    proc.stdout.read()
    _, status, _ = os.wait4(proc.pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        raise RuntimeError("%s failed to end" % command[0])
    return time.monotonic() - start


def close_to_exit(tmp, runs=11):
    """How soon the window's process ends once its window is closed: new, with a picture, after a transfer."""
    picture = os.path.join(tmp, "close.orv")
    write_picture(picture, full_picture())
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", HOME=tmp, XDG_CONFIG_HOME=os.path.join(tmp, "config"))
    device = Device("--pace-us", "0", "--idle", "100", "--stay")
    try:
        cases = {
            "empty": ([PROBE], dict(env, ORVINDEL_PROBE="close", ORVINDEL_PORT=device.path)),
            "1000-points": ([PROBE, picture], dict(env, ORVINDEL_PROBE="close", ORVINDEL_PORT=device.path)),
            "after-transfer": ([PROBE, picture], dict(env, ORVINDEL_PROBE="program", ORVINDEL_PORT=device.path)),
        }
        for name, (command, environment) in cases.items():
            times = [timed_close(command, environment) for _ in range(runs)]
            worst = max(times)
            report(f"close-to-exit/{name}", f"{statistics.median(times) * 1000:.1f} ms",
                   f"median, longest {worst * 1000:.1f} ms; goal: at most 200 ms", worst <= 0.200)
    finally:
        device.stop()


def window_run(mode, port, picture, env, device=None):
    out = subprocess.run([WINDOW_BENCH, mode, port] + ([picture] if picture else []), env=env,
                         check=True, capture_output=True, text=True, timeout=60).stdout
    if device is not None:  # the next run must find the device waiting for a handshake again
        window_run.transfers = getattr(window_run, "transfers", 0) + 1
        device.wait_summary(window_run.transfers)
    return json.loads(out.strip().splitlines()[-1])


def window(tmp, runs=3):
    """The window while it sends: its event loop, its CPU, and how soon Cancel frees the port."""
    full = os.path.join(tmp, "window-full.orv")
    write_picture(full, full_picture())
    # Far points: about 90 KB of steps, a minute and a half of line time, for a cancel mid-stream.
    far = os.path.join(tmp, "window-far.orv")
    write_picture(far, [(100 + (i % 2) * 300000, 100 + 10 * i) for i in range(20)])
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", HOME=tmp, XDG_CONFIG_HOME=os.path.join(tmp, "config"))

    silent = Device("--mode", "silent", "--stay")
    try:
        stalls = [window_run("stall", silent.path, None, env) for _ in range(runs)]
        shares = [window_run("cpu", silent.path, None, env) for _ in range(runs)]
        handshake_cancels = [window_run("cancel", silent.path, None, env) for _ in range(runs)]
    finally:
        silent.stop()
    paced = Device("--idle", "300", "--stay")
    window_run.transfers = 0
    try:
        send_stalls = [window_run("stall", paced.path, full, env, paced) for _ in range(runs)]
        # Five seconds into a stream that the line takes at its own pace, then cancelled.
        stream_env = dict(env, WINDOW_BENCH_CANCEL_AFTER_MS="5000")
        stream_stalls = [window_run("stall", paced.path, far, stream_env, paced) for _ in range(runs)]
        stream_cancels = [window_run("cancel", paced.path, far, env, paced) for _ in range(runs)]
    finally:
        paced.stop()

    for name, results, outcome in (("handshake", stalls, "timed out"), ("1000-point-send", send_stalls, "sent"),
                                   ("paced-stream", stream_stalls, "cancelled")):
        if any(r["outcome"] != outcome for r in results):
            raise RuntimeError("window %s: %s" % (name, results))
        worst = max(r["longest_stall_ms"] for r in results)
        report(f"window/longest-stall-{name}", f"{worst:.1f} ms", "worst of %d runs; goal: at most 30 ms" % runs,
               worst <= 30)
    share = statistics.median(r["cpu_share"] for r in shares)
    report("window/handshake-cpu-share", f"{share:.4f}", "5 s silent handshake; goal: at most 0.015", share <= 0.015)
    for name, results in (("handshake", handshake_cancels), ("stream", stream_cancels)):
        if any(r["outcome"] != "cancelled" or r["port_free_ms"] < 0 for r in results):
            raise RuntimeError("window cancel in the %s: %s" % (name, results))
        worst = max(r["port_free_ms"] for r in results)
        report(f"window/cancel-{name}-to-port-free", f"{worst:.1f} ms", "worst of %d runs; goal: at most 100 ms" % runs,
               worst <= 100)
        shown = max(r["cancelled_shown_ms"] for r in results)
        report(f"window/cancel-{name}-to-text", f"{shown:.1f} ms", "click to \"Transfer cancelled\" shown; no goal")


def model():
    medians = {}
    for prefix, program in (("model", MODEL_BENCH), ("view", VIEW_BENCH)):
        out = subprocess.run([program, "--benchmark_format=json", "--benchmark_repetitions=5",
                              "--benchmark_report_aggregates_only=true"],
                             check=True, capture_output=True, text=True).stdout
        for b in json.loads(out)["benchmarks"]:
            if b.get("aggregate_name") != "median":
                continue
            if "allocations" in b:
                count = int(b["allocations"])
                report(f"{prefix}/points-allocations", count, "goal: 0", count == 0)
            else:
                name = re.sub(r"/iterations:\d+|/manual_time", "", b["run_name"])
                medians[name] = (b["real_time"], b["time_unit"])
                report(f"{prefix}/{name}", f"{b['real_time']:.2f} {b['time_unit']}", "median; no goal")
    # A click 2^31 - 1 away on both axes, on a full or nearly full picture,
    # against a near click on the nearly full one.
    near, unit = medians["Click/NearOnNearlyFull"]
    for name in ("FarForwardOnNearlyFull", "FarBackOnNearlyFull", "FarForwardOnFull", "FarBackOnFull"):
        far, far_unit = medians[f"Click/{name}"]
        if far_unit != unit:
            raise RuntimeError("the click benchmarks differ in their units")
        ratio = far / near
        report(f"view/far-click-{name}-vs-near", f"{ratio:.2f} ({far:.2f} {unit})", "goal: at most 4", ratio <= 4)
    zoomed, zoomed_unit = medians["RepaintZoomed1000"]
    actual, actual_unit = medians["RepaintPass1000"]
    if zoomed_unit != actual_unit:
        raise RuntimeError("the repaint benchmarks differ in their units")
    report("view/zoomed-repaint-vs-actual-size", f"{zoomed / actual:.3f}", "1000 points; goal: at most 1.1",
           zoomed / actual <= 1.1)
    undo, undo_unit = medians["UndoOn1000"]
    report("view/undo-on-1000-points", f"{undo:.2f} {undo_unit}", "goal: at most 100 us",
           undo_unit == "us" and undo <= 100)
    imported, imported_unit = medians["ImportSvg100k"]
    report("view/import-100k-segment-svg", f"{imported:.0f} {imported_unit}", "goal: at most 1000 ms",
           imported_unit == "ms" and imported <= 1000)


def peak_memory(command):
    proc = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, _, usage = os.wait4(proc.pid, 0)
    return usage.ru_maxrss  # KiB


def open_memory(tmp, runs=5):
    """Peak memory of loading a 1 GB sparse picture file against an empty one, through the one loader."""
    empty = os.path.join(tmp, "empty.orv")
    write_picture(empty, [])
    huge = os.path.join(tmp, "huge.orv")
    write_picture(huge, full_picture())
    os.truncate(huge, 1 << 30)
    # The load comes before the port, and this port is a path that does not exist.
    port = os.path.join(tmp, "no-such-port")
    peaks = {"empty": [], "1GB-sparse": []}
    for _ in range(runs):
        for name, path in (("empty", empty), ("1GB-sparse", huge)):
            peaks[name].append(peak_memory([ORVINDEL, "--program", path, "--port", port]))
    for name in peaks:
        report(f"open/rss-{name}", f"{statistics.median(peaks[name]) / 1024:.1f} MiB",
               "peak resident memory of orvindel --program; no goal")
    more = (statistics.median(peaks["1GB-sparse"]) - statistics.median(peaks["empty"])) / 1024
    report("open/rss-1GB-sparse-over-empty", f"{more:.2f} MiB", "goal: at most 5", more <= 5)


SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WINDOWS_BUILD = os.path.join(SOURCE, "build", "windows")


def windows_test_phase():
    """The Windows build and its tests under wine, from a clean build folder, on 2 cores. The folder's wine
    prefix is kept from run to run, as a developer's build folder keeps it; the output of a failed run is
    kept too, and the report says where."""
    folder = os.path.join(SOURCE, "build", "bench-windows")
    if os.path.isdir(folder):
        for entry in os.listdir(folder):
            if entry != "wine":
                subprocess.run(["rm", "-rf", os.path.join(folder, entry)], check=True)
    log_path = os.path.join(SOURCE, "build", "bench-windows-phase.log")
    pin = ["taskset", "-c", "0,1"]
    start = time.monotonic()
    with open(log_path, "w") as log:
        for command in (["cmake", "--preset", "windows", "-B", folder],
                        ["cmake", "--build", folder, "-j", "2"],
                        [os.path.join(SOURCE, "tools", "wine", "run-tests.sh"), folder, "-j", "2",
                         "--output-on-failure"]):
            log.write("$ " + " ".join(command) + "\n")
            log.flush()
            status = subprocess.run(pin + command, cwd=SOURCE, stdout=log, stderr=subprocess.STDOUT).returncode
            if status != 0:
                report("windows/test-phase-2-cores", "failed",
                       f"'{' '.join(command)}' exited with {status}; its output is kept in {log_path}", False)
                return
    seconds = time.monotonic() - start
    os.remove(log_path)
    report("windows/test-phase-2-cores", f"{seconds:.1f} s", "configure, build and the tests under wine on "
           "cores 0 and 1, from a clean build folder with its wine prefix kept; goal: under 90 s", seconds < 90)


def wine_send():
    if not os.path.exists(os.path.join(WINDOWS_BUILD, "console", "orvindel-cli.exe")):
        report("windows/wine-send-finish-rate", "not measured", "the Windows build has no orvindel-cli.exe", False)
        return
    proc = subprocess.run([os.path.join(SOURCE, "tools", "wine", "guarded.sh"), WINDOWS_BUILD, sys.executable,
                           os.path.join(SOURCE, "bench", "wine_send.py"), os.path.abspath(BUILD), WINDOWS_BUILD],
                          stdout=subprocess.PIPE, text=True)
    for line in proc.stdout.splitlines():
        if not line.startswith("wine: "):
            print(line, flush=True)
    if proc.returncode != 0:
        failures.append("windows/wine-send-finish-rate")


WINDOWS_RELEASE = os.path.join(SOURCE, "build", "windows-release")


def wine_window():
    if not os.path.exists(os.path.join(WINDOWS_RELEASE, "win32", "orvindel.exe")):
        report("windows/window-mapped-warm", "not measured", "no Release build of orvindel.exe", False)
        return
    proc = subprocess.run([os.path.join(SOURCE, "tools", "wine", "guarded.sh"), WINDOWS_RELEASE, sys.executable,
                           os.path.join(SOURCE, "bench", "wine_window.py"), os.path.abspath(BUILD), WINDOWS_RELEASE],
                          stdout=subprocess.PIPE, text=True, env=dict(os.environ, ORVINDEL_WINE_WINDOWS="1"))
    for line in proc.stdout.splitlines():
        if not line.startswith("wine: "):
            print(line, flush=True)
    if proc.returncode != 0:
        failures.append("windows/window")


def main():
    print(f"cores: {os.cpu_count()}", flush=True)
    with tempfile.TemporaryDirectory() as tmp:
        model()
        open_memory(tmp)
        line_rate(tmp)
        cpu_share(tmp)
        avr(tmp)
        window(tmp)
        startup(tmp)
        close_to_exit(tmp)
    wine_send()
    wine_window()
    windows_test_phase()
    if failures:
        print("missed: " + ", ".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
