#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) and
# runs each for a while, starting from seeds made of the test libraries and real word lists.
#   scripts/fuzz.sh [SECONDS_EACH] [SEED]     defaults 60 and 1
# A fixed seed makes the short run in CI the same search every time; give another seed (0: a new
# one each run) and more seconds to search further. A crash stops the run; libFuzzer leaves the
# input that caused it in build-fuzz/ (crash-*).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
seed=${2:-1}

bash scripts/install-deps.sh
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DVERBAMATIC_FUZZ=ON \
  -DVERBAMATIC_BUILD_TESTS=OFF -DVERBAMATIC_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build-fuzz --parallel "$(nproc)" --target WordParserFuzz SettingsStoreFuzz \
  MeaningRewriteFuzz WordListReaderFuzz AnkiPackageFuzz

# Seeds: pieces of real word libraries (the sample and the graded lists), their meanings alone,
# and settings files.
seeds=build-fuzz/seeds
rm -rf "$seeds"
mkdir -p "$seeds/library" "$seeds/meaning" "$seeds/settings" "$seeds/wordlist" "$seeds/anki"
lists=(res/Lib/*.lib)
wordlists=$(cmake -LA -N build-fuzz 2>/dev/null | sed -n 's/^VERBAMATIC_WORDLISTS_DIR:PATH=//p')
if [ -d "$wordlists/levels" ]; then
  lists+=("$wordlists"/levels/*.lib)
fi
n=0
for list in "${lists[@]}"; do
  for start in 1 200 2000; do
    n=$((n + 1))
    sed -n "${start},$((start + 40))p" "$list" >"$seeds/library/$n.lib"
    sed -n "${start},$((start + 40))p" "$list" | sed -n 's/.*\[M\]//p' |
      split -l 1 - "$seeds/meaning/$n-"
  done
done
cp fuzz/corpus/settings/* "$seeds/settings/"
# A longer run also starts from stores just under the settings size limit, in the forms that grow
# when saved (values missing, one-digit hex, NUL bytes in a text, UTF-16 text), and lets the
# settings inputs grow that large.
settings_max_len=8192
if [ "$seconds" -ge 600 ]; then
  settings_max_len=$((16 * 1024 * 1024 + 4096))
  python3 scripts/settings_seeds.py "$seeds/settings"
fi
# Word lists: one of each format, the first byte choosing the name (0 .txt, 1 .csv, 2 .tsv,
# 3 .xml) and how the reads are chopped.
cp fuzz/corpus/wordlist/* "$seeds/wordlist/"
# Anki packages: small collections in each of the three formats, made here rather than kept.
python3 scripts/anki_seeds.py "$seeds/anki"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run() {  # run TARGET SEEDS [MAX_LEN]
  local corpus="build-fuzz/corpus-$1"
  mkdir -p "$corpus"
  echo "== $1 for ${seconds} s"
  (cd build-fuzz && "./fuzz/$1" -max_total_time="$seconds" -seed="$seed" -max_len="${3:-8192}" \
    -print_final_stats=1 \
    "../$corpus" "../$2" 2>&1 | tail -n 12)
}
run WordParserFuzz "$seeds/library"
run SettingsStoreFuzz "$seeds/settings" "$settings_max_len"
run MeaningRewriteFuzz "$seeds/meaning"
run WordListReaderFuzz "$seeds/wordlist"
run AnkiPackageFuzz "$seeds/anki" 16384
echo "fuzzing: no crash in ${seconds} s of each target"
