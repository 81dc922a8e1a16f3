#!/usr/bin/env python3
"""Writes seeds for AnkiPackageFuzz into OUT_DIR: small collections in the three formats Anki has
written (collection.anki2, collection.anki21 and the zstd-compressed collection.anki21b, whose
note types and fields are tables of their own), each once for the target to pack (first byte
1, 2 or 3) and once packed as a whole package (first byte 0).

    anki_seeds.py OUT_DIR
"""
import json
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import zipfile

NOTES = [
    ("<b>apple</b>[sound:apple.mp3]", "n.&nbsp;苹果<br>fruit &amp; tree"),
    ("book", "书"),
    ("放弃", "abandon"),
    ("Please update to the latest Anki version, then import the .colpkg/.apkg file again.", ""),
]

NOTES_TABLE = (
    "CREATE TABLE notes (id integer primary key, guid text not null, mid integer not null,"
    " mod integer not null, usn integer not null, tags text not null, flds text not null,"
    " sfld integer not null, csum integer not null, flags integer not null, data text not null)"
)


def collection(path, newer):
    db = sqlite3.connect(path)
    db.execute("PRAGMA page_size=512")
    db.execute(NOTES_TABLE)
    if newer:
        db.execute("CREATE TABLE col (id integer primary key, ver integer not null)")
        db.execute("INSERT INTO col VALUES (1, 18)")
        db.execute("CREATE TABLE notetypes (id integer primary key, name text not null,"
                   " config blob not null)")
        db.execute("CREATE TABLE fields (ntid integer not null, ord integer not null,"
                   " name text not null, config blob not null, primary key (ntid, ord))")
        db.execute("INSERT INTO notetypes VALUES (1, 'Basic', x'')")
        for order, name in enumerate(["单词", "音标", "释义"]):
            db.execute("INSERT INTO fields VALUES (1, ?, ?, x'')", (order, name))
    else:
        models = {"1": {"name": "Basic", "flds": [{"name": "Front", "ord": 0},
                                                  {"name": "Back", "ord": 1}]}}
        db.execute("CREATE TABLE col (id integer primary key, ver integer not null,"
                   " models text not null)")
        db.execute("INSERT INTO col VALUES (1, 11, ?)", (json.dumps(models),))
    for number, (front, back) in enumerate(NOTES, 1):
        fields = front + "\x1f" + back
        db.execute("INSERT INTO notes VALUES (?, ?, 1, 0, 0, '', ?, ?, 0, 0, '')",
                   (number, "g%d" % number, fields, front))
    db.commit()
    db.execute("VACUUM")
    db.close()
    with open(path, "rb") as f:
        return f.read()


def zstd(data):
    try:
        return subprocess.run(["zstd", "-q", "-c"], input=data, capture_output=True,
                              check=True).stdout
    except (OSError, subprocess.CalledProcessError):
        return None


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    work = tempfile.mkdtemp()
    try:
        for mode, name in [(1, "collection.anki2"), (2, "collection.anki21"),
                           (3, "collection.anki21b")]:
            data = collection(os.path.join(work, name), newer=(mode == 3))
            with open(os.path.join(out, "%d-%s" % (mode, name)), "wb") as f:
                f.write(bytes([mode]) + data)
            packed = zstd(data) if mode == 3 else data
            if packed is None:
                continue
            package = os.path.join(work, name + ".apkg")
            with zipfile.ZipFile(package, "w", zipfile.ZIP_DEFLATED) as z:
                z.writestr(name, packed)
                z.writestr("media", "{}")
            with open(package, "rb") as f, open(os.path.join(out, "0-" + name + ".apkg"), "wb") as o:
                o.write(b"\0" + f.read())
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
