#!/usr/bin/env python3
"""Counts the seconds of speech that SDL's disk driver writes into one or more device files.

The disk driver starts a device's file afresh whenever the device opens again (after a quiet
spell, at a format change and at every start), so a file read once at the end may hold only the
last few seconds. This reads new bytes as they come instead, and a file that shrank has been
started afresh. It runs until the file STOP exists, then writes one figure per device file, in
seconds of 16-bit samples above the noise floor, to RESULT. With SPEECH_MONITOR_FROM_NOW=1
in the environment, what the files hold when it starts is not counted, and RESULT.ready is
written once their sizes are taken (wait for it before making any sound).

    speech_monitor.py STOP RESULT FILE:RATE [FILE:RATE ...]
"""
import array
import os
import sys
import time

LOUD = 1000

stop, result = sys.argv[1], sys.argv[2]
files = [(arg.rsplit(":", 1)[0], int(arg.rsplit(":", 1)[1])) for arg in sys.argv[3:]]
seen = {path: 0 for path, _ in files}
if os.environ.get("SPEECH_MONITOR_FROM_NOW") == "1":
    for path, _ in files:
        seen[path] = os.path.getsize(path) if os.path.exists(path) else 0
    open(result + ".ready", "w").close()
loud = {path: 0 for path, _ in files}


def read_new(path):
    try:
        size = os.path.getsize(path)
    except OSError:
        return
    if size < seen[path]:
        seen[path] = 0
    size -= (size - seen[path]) % 2
    if size <= seen[path]:
        return
    with open(path, "rb") as f:
        f.seek(seen[path])
        samples = array.array("h")
        samples.frombytes(f.read(size - seen[path]))
    seen[path] = size
    loud[path] += sum(1 for s in samples if abs(s) > LOUD)


while not os.path.exists(stop):
    for path, _ in files:
        read_new(path)
    time.sleep(0.1)
for path, _ in files:
    read_new(path)
with open(result, "w") as out:
    out.write(" ".join("%.1f" % (loud[path] / rate) for path, rate in files) + "\n")
