#!/usr/bin/env bash
# An installation and the Debian package hold everything a desktop program needs, and what they
# install passes the desktop's own checks.
#   install_test.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

prefix="$work/usr"
cmake --install "$build" --prefix "$prefix" >/dev/null
expected=(
  bin/verbamatic bin/verbamatic-play bin/verbamatic-list bin/verbamatic-export
  bin/verbamatic-import share/man/man1/verbamatic-import.1.gz
  share/applications/org.quillmoss.Verbamatic.desktop
  share/metainfo/org.quillmoss.Verbamatic.metainfo.xml
  share/man/man1/verbamatic.1.gz share/man/man1/verbamatic-export.1.gz
  share/man/man1/verbamatic-play.1.gz share/man/man1/verbamatic-list.1.gz
  share/doc/verbamatic/copyright share/doc/verbamatic/changelog.gz
  share/verbamatic/Lib/LICENSE.wordlists
  share/verbamatic/examples/eng-cmn.tsv share/verbamatic/examples/README.md
)
for size in 16 22 24 32 48 64 128 256; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/org.quillmoss.Verbamatic.png")
done
for list in 初中 高中 四级 六级 考研 托福 SAT; do
  expected+=("share/verbamatic/Lib/$list.lib")
done
for file in "${expected[@]}"; do
  [ -s "$prefix/$file" ] || fail "not installed: $file"
done
desktop-file-validate "$prefix/share/applications/org.quillmoss.Verbamatic.desktop" ||
  fail "desktop-file-validate"
appstreamcli validate --no-net "$prefix/share/metainfo/org.quillmoss.Verbamatic.metainfo.xml" ||
  fail "appstreamcli validate"
"$prefix/bin/verbamatic" --version | grep -q '^verbamatic [0-9]' || fail "--version"
"$prefix/bin/verbamatic" --help | grep -q -- '--desktop' || fail "--help"
"$prefix/bin/verbamatic-export" --help | grep -q -- '--from' || fail "verbamatic-export --help"
# The installed importer finds the graded lists beside it and fills in a meaning.
mkdir -p "$work/import/Lib"
printf 'apple\n' >"$work/import/words.txt"
(cd "$work/import" && "$prefix/bin/verbamatic-import" words.txt) | grep -q '补充词意 1 个' ||
  fail "verbamatic-import did not fill in a meaning"
# The installed programs find the example sentences installed beside them.
printf '[W]stop[M]v. x\r\n' >"$work/one.lib"
printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Quillmoss\\Verbamatic]\r\n"ReadExample"=dword:00000001\r\n' \
  >"$work/examples.reg"
"$prefix/bin/verbamatic-export" --all --settings "$work/examples.reg" "$work/one.lib" "$work/one.wav" \
  >/dev/null 2>&1 || fail "verbamatic-export with 例句"
grep -q '^1-1$' "$work/one.vtt" || fail "the installed export read no example: $(cat "$work/one.vtt")"

(cd "$build" && cpack -G DEB -B "$work/package" >/dev/null 2>&1) || fail "cpack"
package=$(ls "$work"/package/*.deb)
dpkg-deb -f "$package" Depends | grep -q libqt6widgets6 || fail "no Qt in the dependencies"
dpkg-deb -f "$package" Depends | grep -q espeak-ng-data || fail "no voice data in the dependencies"
dpkg-deb -f "$package" Depends | grep -q libsndfile1 || fail "no sound file library in the dependencies"
dpkg-deb -f "$package" Depends | grep -q wordnet-base || fail "no WordNet in the dependencies"
# Debian's own package checker finds nothing to report, neither errors nor warnings.
lintian --allow-root --tag-display-limit 0 --fail-on error,warning "$package" ||
  fail "lintian reports the package"
dpkg-deb -c "$package" >"$work/contents"
grep -q 'usr/share/applications/org.quillmoss.Verbamatic.desktop' "$work/contents" ||
  fail "the package has no menu entry"
echo "installed ${#expected[@]} files; package $(basename "$package"), $(stat -c %s "$package") bytes"
