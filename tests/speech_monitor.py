#!/usr/bin/env python3
"""Counts the seconds of speech of each voice that reach the program's one sound device.

Both voices play into one device, which SDL's disk driver writes to one file; the trainer notes
each clip it hands over, with its voice and its seconds of loud sound, in the log that
VERBAMATIC_SOUND_LOG names. The disk driver starts the file afresh whenever the device opens
again (after a quiet minute and at every start), so a file read once at the end may hold only
the last part: this reads new bytes as they come instead, and a file that shrank has been
started afresh. It runs until the file STOP exists, then writes to RESULT the seconds of
Chinese and of English speech: what the log says of each voice, scaled down in proportion when
the device file holds less loud sound than the log (sound cut short or never heard). With
SPEECH_MONITOR_FROM_NOW=1 in the environment, what the files hold when it starts is not
counted, and RESULT.ready is written once their sizes are taken (wait for it before making any
sound).

    speech_monitor.py STOP RESULT DEVICE_FILE:RATE SOUND_LOG
"""
import array
import os
import sys
import time

LOUD = 1000
VOICES = ("chinese", "english")

stop, result = sys.argv[1], sys.argv[2]
device, rate = sys.argv[3].rsplit(":", 1)[0], int(sys.argv[3].rsplit(":", 1)[1])
log = sys.argv[4]
seen = {device: 0, log: 0}
if os.environ.get("SPEECH_MONITOR_FROM_NOW") == "1":
    for path in seen:
        seen[path] = os.path.getsize(path) if os.path.exists(path) else 0
    open(result + ".ready", "w").close()
loud = 0
logged = {voice: 0.0 for voice in VOICES}
partial = b""


def read_device():
    global loud
    try:
        size = os.path.getsize(device)
    except OSError:
        return
    if size < seen[device]:
        seen[device] = 0
    size -= (size - seen[device]) % 2
    if size <= seen[device]:
        return
    with open(device, "rb") as f:
        f.seek(seen[device])
        samples = array.array("h")
        samples.frombytes(f.read(size - seen[device]))
    seen[device] = size
    loud += sum(1 for s in samples if abs(s) > LOUD)


def read_log():
    global partial
    try:
        with open(log, "rb") as f:
            f.seek(seen[log])
            data = f.read()
    except OSError:
        return
    seen[log] += len(data)
    lines = (partial + data).split(b"\n")
    partial = lines.pop()
    for line in lines:
        fields = line.decode().split()
        if len(fields) == 2 and fields[0] in logged:
            logged[fields[0]] += float(fields[1])


while not os.path.exists(stop):
    read_device()
    read_log()
    time.sleep(0.1)
read_device()
read_log()
heard = loud / rate
said = sum(logged.values())
share = min(1.0, heard / said) if said > 0 else 0.0
with open(result, "w") as out:
    out.write(" ".join("%.1f" % (logged[voice] * share) for voice in VOICES) + "\n")
