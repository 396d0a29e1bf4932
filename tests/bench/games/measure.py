#!/usr/bin/env python3
"""Whole headless games of each program, one player and the most players:
the mean elapsed and processor time of RUNS runs, and the peak memory.
usage: tests/bench/games/measure.py [BUILD] [RUNS]   (BUILD: build/release)"""
import os, resource, shutil, subprocess, sys, tempfile, time

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.normpath(os.path.join(here, "..", "..", ".."))
build = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else os.path.join(root, "build", "release")
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 30
games = [
    ("voltrix/pc/voltrix-pc", "voltrix-1"), ("voltrix/pc/voltrix-pc", "voltrix-6"),
    ("voltrix/z100/voltrix-z100", "voltrix-1"), ("voltrix/z100/voltrix-z100", "voltrix-6"),
    ("quombex/quombex", "quombex-1"), ("quombex/quombex", "quombex-5"),
    ("torvenmark/torvenmark", "torvenmark-1"),
]
print(f"{'program':14} {'game':11} {'elapsed':>10} {'processor':>10} {'peak':>8}")
for exe, game in games:
    program = os.path.join(build, exe)
    script = os.path.normpath(os.path.join(here, game + ".txt"))
    data = tempfile.mkdtemp()
    elapsed = 0.0
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    for _ in range(runs):
        shutil.rmtree(data)
        os.mkdir(data)
        start = time.perf_counter()
        done = subprocess.run([program, "--headless", f"--data-dir={data}", f"--script={script}"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, cwd=data)
        elapsed += time.perf_counter() - start
        if done.returncode != 0:
            sys.exit(f"{exe} {game}: exit code {done.returncode}")
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    shutil.rmtree(data)
    os.mkdir(data)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    # The peak through time(1): a child forked from this interpreter would
    # count the interpreter's pages until its exec.
    timed = subprocess.run(["/usr/bin/time", "-f", "%M", program, "--headless", f"--data-dir={data}",
                            f"--script={script}"], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, cwd=data)
    peak = int(timed.stderr.split()[-1])
    print(f"{os.path.basename(exe):14} {os.path.basename(game):11} {1000 * elapsed / runs:7.2f} ms"
          f" {1000 * cpu / runs:7.2f} ms {peak / 1024:5.1f} MB")
    shutil.rmtree(data)
