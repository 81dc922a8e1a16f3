#!/usr/bin/env python3
"""Makes res/examples/eng-cmn.tsv: the English-Chinese sentence pairs of Tatoeba that hold a word
of the seven graded lists, as a whole word or in an inflected form.

    python3 scripts/make-examples.py [LEVELS_DIR] [PAIRS_TSV] [OUTPUT]

Defaults: ../shared/data/wordlists/levels, ../shared/data/examples/eng-cmn.tsv and
res/examples/eng-cmn.tsv, relative to the project folder. The same inputs always give the same
file: lines keep the order, the text and the attribution column they have in PAIRS_TSV.

The inflections are those the trainer's example index tries (library/ExampleIndex.cpp): -s, -es,
-ed, -d, -ing (also with a final e dropped), -ies and -ied for a final consonant and y, and a
doubled final consonant before -ed and -ing. Items of several words match as a whole phrase.
Sentences longer than the trainer ever chooses (MAX_WORDS) are left out.
"""

import glob
import os
import re
import sys

MAX_WORDS = 20
VOWELS = set("aeiou")
TOKEN = re.compile(r"[a-z]+")
WORD_FIELD = re.compile(rb"\[W\]([^\[\r\n]*)")


def forms(word):
    """The word and its inflected forms, lower case."""
    result = {word}
    if len(word) < 2:
        return result
    last = word[-1]
    result.add(word + "s")
    result.add(word + "ing")
    if word.endswith(("s", "x", "z", "ch", "sh", "o")):
        result.add(word + "es")
    if last == "e":
        result.add(word + "d")
        if not word.endswith(("ee", "ye", "oe")):
            result.add(word[:-1] + "ing")
    else:
        result.add(word + "ed")
    if last == "y" and word[-2] not in VOWELS:
        result.add(word[:-1] + "ies")
        result.add(word[:-1] + "ied")
    if last not in VOWELS and last not in "wxy" and word[-2] in VOWELS and \
            (len(word) < 3 or word[-3] not in VOWELS):
        result.add(word + last + "ed")
        result.add(word + last + "ing")
    return result


def list_words(levels):
    """Single words (lower case) and phrases (tuples of tokens) of every library in `levels`."""
    singles, phrases = set(), set()
    for path in sorted(glob.glob(os.path.join(levels, "*.lib"))):
        with open(path, "rb") as library:
            for line in library:
                match = WORD_FIELD.match(line)
                raw = match.group(1) if match else line.strip()
                if any(byte >= 0x80 for byte in raw):
                    continue  # only ASCII words are looked up
                tokens = tuple(TOKEN.findall(raw.decode("ascii").lower()))
                if len(tokens) == 1:
                    singles.add(tokens[0])
                elif len(tokens) > 1:
                    phrases.add(tokens)
    return singles, phrases


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    project = os.path.dirname(here)
    shared = os.path.join(project, "..", "shared", "data")
    levels = sys.argv[1] if len(sys.argv) > 1 else os.path.join(shared, "wordlists", "levels")
    pairs = sys.argv[2] if len(sys.argv) > 2 else os.path.join(shared, "examples", "eng-cmn.tsv")
    output = sys.argv[3] if len(sys.argv) > 3 else os.path.join(project, "res", "examples",
                                                                "eng-cmn.tsv")
    singles, phrases = list_words(levels)
    if not singles:
        sys.exit(f"no word libraries in {levels}")
    wanted = set()
    for word in singles:
        wanted |= forms(word)
    kept = []
    with open(pairs, encoding="utf-8", newline="") as source:
        for line in source:
            fields = line.rstrip("\n").split("\t")
            if len(fields) < 3 or not fields[0] or not fields[1]:
                continue
            english = fields[0]
            if len(english.split()) > MAX_WORDS:
                continue
            tokens = TOKEN.findall(english.lower())
            hit = any(token in wanted for token in tokens)
            if not hit:
                text = " " + " ".join(tokens) + " "
                hit = any(" " + " ".join(phrase) + " " in text for phrase in phrases)
            if hit:
                kept.append("\t".join(fields[:3]) + "\n")
    temporary = output + ".tmp"
    with open(temporary, "w", encoding="utf-8", newline="") as out:
        out.writelines(kept)
    os.replace(temporary, output)
    print(f"{len(kept)} pairs written to {output}")


if __name__ == "__main__":
    main()
