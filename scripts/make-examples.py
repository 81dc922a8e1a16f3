#!/usr/bin/env python3
"""Makes res/examples/eng-cmn.tsv: the English-Chinese sentence pairs of Tatoeba that hold a word
of the seven graded lists, as a whole word or in an inflected form.

    python3 scripts/make-examples.py [LEVELS_DIR] [PAIRS_TSV] [OUTPUT] [WORDNET_DIR]

Defaults: ../shared/data/wordlists/levels, ../shared/data/examples/eng-cmn.tsv and
res/examples/eng-cmn.tsv, relative to the project folder. The same inputs always give the same
file: lines keep the order, the text and the attribution column they have in PAIRS_TSV.

The inflections are those the trainer's example index tries (library/WordForms.cpp): -s/-es,
-ed and -ing by the spelling rules (e dropped, y to i, the final consonant of a one-syllable word
with one short vowel doubled), and the irregular forms of WordNet's exception lists
(WORDNET_DIR, default /usr/share/wordnet; without them, the rules alone). The trainer keeps
stricter: a form that is another word's, or a name with a capital, is never taken for the word;
the file may hold a few more sentences than it uses. Items of several words match as a whole
phrase. Sentences longer than the trainer ever chooses (MAX_WORDS) are left out.
"""

import glob
import os
import re
import sys

MAX_WORDS = 20
VOWELS = set("aeiou")
TOKEN = re.compile(r"[a-z]+")
WORD_FIELD = re.compile(rb"\[W\]([^\[\r\n]*)")


def syllable_groups(word):
    """Groups of vowel letters, as WordForms counts them."""
    groups, in_group = 0, False
    for i, c in enumerate(word):
        qu = c == "u" and i > 0 and word[i - 1] == "q"
        vowel = (c in VOWELS and not qu) or (c == "y" and i > 0 and word[i - 1] not in VOWELS)
        if vowel and not in_group:
            groups += 1
        in_group = vowel
    if groups > 1 and len(word) > 2 and word.endswith("e") and word[-2] not in VOWELS and \
            not word.endswith("le"):
        groups -= 1
    return groups


def ends_cvc(word):
    if len(word) < 2:
        return False
    last, vowel = word[-1], word[-2]
    if last in VOWELS or last in "wxy" or vowel not in VOWELS:
        return False
    if len(word) == 2:
        return True
    before = word[-3]
    return before not in VOWELS or (before == "u" and len(word) >= 4 and word[-4] == "q")


def forms(word, irregular):
    """The word and its inflected forms, lower case."""
    result = {word}
    if len(word) < 2 or not word.isalpha() or not word.isascii() or not word.islower():
        return result
    last, before_last = word[-1], word[-2]
    consonant_y = last == "y" and before_last not in VOWELS
    if consonant_y:
        result.add(word[:-1] + "ies")
    elif word.endswith(("s", "x", "z", "ch", "sh")):
        result.add(word + "es")
    elif last == "o" and before_last not in VOWELS:
        result |= {word + "es", word + "s"}
    else:
        result.add(word + "s")
    if last == "e":
        result.add(word + "d")
        if word.endswith("ie"):
            result.add(word[:-2] + "ying")
        elif word.endswith(("ee", "ye", "oe")):
            result.add(word + "ing")
        else:
            result.add(word[:-1] + "ing")
    elif consonant_y:
        result |= {word[:-1] + "ied", word + "ing"}
    elif ends_cvc(word) and syllable_groups(word) == 1:
        result |= {word + last + "ed", word + last + "ing"}
    else:
        result |= {word + "ed", word + "ing"}
    result |= irregular.get(word, set())
    return result


def read_irregular(folder):
    """Base form to its irregular forms, from WordNet's *.exc lists."""
    irregular = {}
    for part in ("noun", "verb", "adj", "adv"):
        path = os.path.join(folder, part + ".exc")
        if not os.path.exists(path):
            continue
        with open(path, encoding="ascii", errors="replace") as lists:
            for line in lists:
                fields = line.split()
                if len(fields) < 2 or "_" in fields[0]:
                    continue
                for base in fields[1:]:
                    if "_" not in base and base != fields[0]:
                        irregular.setdefault(base, set()).add(fields[0])
    return irregular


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
    irregular = read_irregular(sys.argv[4] if len(sys.argv) > 4 else "/usr/share/wordnet")
    singles, phrases = list_words(levels)
    if not singles:
        sys.exit(f"no word libraries in {levels}")
    wanted = set()
    for word in singles:
        wanted |= forms(word, irregular)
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
