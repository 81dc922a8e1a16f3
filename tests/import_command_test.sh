#!/usr/bin/env bash
# verbamatic-import and verbamatic-export --anki from a terminal: the library written where the
# trainer works, the summary, names and replacing, failures that leave nothing behind.
#   import_command_test.sh VERBAMATIC_IMPORT VERBAMATIC_EXPORT
set -uo pipefail
importer=$1
exporter=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
# shellcheck source=tests/check_helpers.sh
source "$(dirname "$0")/check_helpers.sh"

mkdir -p "$work/here/Lib"
cd "$work/here"
printf 'Word\tMeaning\napple\t\nbook\t书本\n\nbook\t书\nzyzzyva\t\n' >"$work/words.tsv"
"$importer" "$work/words.tsv" >"$work/out" 2>"$work/err"
status=$?
check "an import succeeds (got $status)" test "$status" -eq 0
check "it writes Lib/words.lib in the working folder" test -s Lib/words.lib
check "the summary counts the words" grep -q '单词: 3 个, 从内置词库补充词意 1 个, 仍然没有词意 1 个' "$work/out"
check "the summary says why lines were passed over" \
  grep -q '跳过: 3 行 (空行 1, 标题行 1, 重复单词 (已合并) 1)' "$work/out"
check "the library is GBK, a meaning filled in" \
  grep -q '^\[W\]apple\[M\]n\. ' <(iconv -f GBK -t UTF-8 Lib/words.lib)

cp Lib/words.lib "$work/before"
printf 'cat 猫\n' >"$work/other.txt"
"$importer" --name words "$work/other.txt" >"$work/out" 2>"$work/err"
status=$?
check "an existing library is not replaced without --replace (got $status)" test "$status" -eq 1
check "it says how to replace it" grep -q -- '--replace' "$work/err"
check "the old library is untouched" cmp -s Lib/words.lib "$work/before"
"$importer" --replace --name words "$work/other.txt" >"$work/out" 2>"$work/err"
check "--replace replaces it" grep -q '猫' Lib/words.lib

"$importer" --name 'a/b' "$work/other.txt" >"$work/out" 2>"$work/err"
status=$?
check "a name the editor refuses is refused (got $status)" test "$status" -eq 2
: >"$work/empty.txt"
"$importer" "$work/empty.txt" >"$work/out" 2>"$work/err"
status=$?
check "an empty file fails (got $status)" test "$status" -eq 1
check "it says the file is empty" grep -q '文件是空的' "$work/err"
check "and writes nothing" test ! -e Lib/empty.lib

# Ctrl+C while a large list is read: nothing written, and the exit status of an interrupt.
yes 'book 书本' | head -c $((96 << 20)) >"$work/big.txt"
"$importer" "$work/big.txt" >"$work/out" 2>"$work/err" &
reading=$!
sleep 0.5
kill -INT "$reading"
wait "$reading"
status=$?
check "Ctrl+C ends the import with status 130 (got $status)" test "$status" -eq 130
check "it says nothing was written" grep -q '导入已取消, 没有写入词库' "$work/err"
check "and writes nothing" test ! -e Lib/big.lib
rm -f "$work/big.txt"

# Without a Lib here, the desktop start's folder.
mkdir -p "$work/data/Verbamatic/Lib" "$work/elsewhere"
(cd "$work/elsewhere" && "$importer" "$work/other.txt" >"$work/out" 2>"$work/err")
check "without Lib here it writes into the desktop folder" test -s "$work/data/Verbamatic/Lib/other.lib"

"$exporter" --anki "$work/notes.txt" words.lib >"$work/out" 2>"$work/err"
status=$?
check "verbamatic-export --anki succeeds (got $status)" test "$status" -eq 0
check "the notes start with Anki's header lines" \
  test "$(head -n 4 "$work/notes.txt")" = "$(printf '#separator:tab\n#html:false\n#columns:English\tChinese\tTranscription\tTags\n#tags column:4')"
check "each word a note with the library's name as its tag" \
  grep -qx "$(printf 'cat\t猫\t\twords')" "$work/notes.txt"
"$exporter" --anki "$work/missing/notes.txt" words.lib >"$work/out" 2>"$work/err"
status=$?
check "an export that cannot be written fails (got $status)" test "$status" -eq 1
check "and leaves nothing" test ! -e "$work/missing"
finish
