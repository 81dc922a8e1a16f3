#!/usr/bin/env python3
"""Writes settings stores just under the store's 16 MiB limit into the folder given, in the forms
whose saved text is longer than what was read: the fuzzer's way to the limit."""
import pathlib
import sys

LIMIT = 16 * 1024 * 1024
KEY = "HKEY_LOCAL_MACHINE\\Software\\Quillmoss\\Verbamatic"
HEAD = f"Windows Registry Editor Version 5.00\n\n[{KEY}]\n"
OURS = HEAD + '"Spell"=dword:00000000\n'


def padded(head: str, unit: str, tail: str, room: int) -> bytes:
    count = (room - len(head) - len(tail)) // len(unit)
    return (head + unit * count + tail).encode("utf-8")


def main() -> None:
    folder = pathlib.Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    seeds = {
        "near-limit-missing.reg": padded(
            HEAD + "\n[HKEY_LOCAL_MACHINE\\Software\\Other]\n\"Pad\"=hex:00", ",00", "\n",
            LIMIT - 40),
        "near-limit-short-hex.reg": padded(OURS + '"Pad"=hex:0', ",0", "\n", LIMIT),
        "near-limit-nul.reg": padded(OURS + '"Pad"="', "a\0", '"\n', LIMIT),
        "near-limit-utf16.reg": b"\xff\xfe" + (OURS + '"Pad"="' + "中" * (LIMIT // 2 - 200)
                                               + '"\n').encode("utf-16-le"),
    }
    for name, data in seeds.items():
        assert len(data) <= LIMIT, name
        (folder / name).write_bytes(data)


if __name__ == "__main__":
    main()
