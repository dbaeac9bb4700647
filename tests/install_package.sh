#!/usr/bin/env bash
# The Debian package as a user gets it: CPack makes it from this build, it
# declares what it needs, and unpacked into a fresh folder (dpkg-deb -x, as
# apt would lay it out under /) the installed editor, run headless from
# another folder, says where the samples are when the folder lacks them and,
# with --new-folder, starts on them and draws what this build's editor draws,
# keeping every file of the user's. The menu entry and the AppStream
# metadata pass desktop-file-validate and appstreamcli; the icon comes in
# each hicolor size; the manual pages are there.
# Usage: install_package.sh <pose-editor> <data dir> <build dir>
set -uo pipefail
editor="$(realpath "$1")" data="$(realpath "$2")" build="$(realpath "$3")"
fail() { echo "FAIL: $*"; exit 1; }

missing=()
for tool in cpack dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
  [ "${CI:-}" = true ] && fail "missing ${missing[*]}: every tool is required under CI=true"
  echo "missing ${missing[*]} (apt-get install cmake dpkg-dev desktop-file-utils appstream)"
  exit 77
fi

work="$(mktemp -d "$build/install-package.XXXXXX")"
trap 'rm -rf "$work"' EXIT
cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  fail "cpack: $(cat "$work/cpack.log")"
debs=("$work"/out/pose-editor_*_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "no pose-editor_VERSION_ARCH.deb: $(ls "$work/out")"
deb="${debs[0]}"

depends="$(dpkg-deb -f "$deb" Depends)"
for needed in libsdl2-2.0-0 libsdl2-ttf-2.0-0 zlib1g libgif7 fonts-unifont; do
  grep -qE "(^|, )$needed( |,|$)" <<<"$depends" || fail "Depends lacks $needed: $depends"
done

root="$work/root"
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x"
bin="$root/usr/bin" share="$root/usr/share"
for f in bin/pose-editor bin/pose-tool share/man/man1/pose-editor.1.gz share/man/man1/pose-tool.1.gz; do
  [ -f "$root/usr/$f" ] || fail "the package has no /usr/$f"
done
zcat "$share/man/man1/pose-editor.1.gz" | grep -q '^\.TH POSE-EDITOR 1' || fail "pose-editor.1 is no manual page"
zcat "$share/man/man1/pose-editor.1.gz" | grep -qF '\-\-new\-folder' || fail "pose-editor.1 lacks --new-folder"
zcat "$share/man/man1/pose-tool.1.gz" | grep -q '^\.SS import' || fail "pose-tool.1 lacks the subcommands"

desktop=("$share"/applications/*.desktop) metainfo=("$share"/metainfo/*.metainfo.xml)
desktop-file-validate "${desktop[0]}" || fail "desktop-file-validate ${desktop[0]##*/}"
appstreamcli validate --no-net "${metainfo[0]}" >"$work/appstream.log" 2>&1 ||
  fail "appstreamcli validate: $(cat "$work/appstream.log")"
id="$(basename "${desktop[0]}" .desktop)"
grep -qx "Icon=$id" "${desktop[0]}" || fail "the menu entry's icon is not $id"
# An icon of each size is a PNG of that size: the width and height in its header.
for size in 16 24 32 48 64 128 256; do
  png="$share/icons/hicolor/${size}x$size/apps/$id.png"
  [ -f "$png" ] || fail "no icon of $size x $size"
  header="$(od -An -tx1 -j16 -N8 "$png" | tr -d ' \n')"
  [ "$header" = "$(printf '%08x%08x' "$size" "$size")" ] || fail "the $size x $size icon says $header"
done

for f in POSE_NEW.DAT PALETTE.DAT HANGUL.FNT ENGLISH.FNT WALK.SEQ FIGHT.SEQ jab.motion; do
  cmp -s "$data/$f" "$share/pose-editor/$f" || fail "the package's $f is not the build's"
done

# From a folder without the data files: the failure exit, and where the samples are.
mkdir "$work/elsewhere"
cd "$work/elsewhere"
status=0
out="$("$bin/pose-editor" --headless </dev/null 2>"$work/err")" || status=$?
[ "$status" -eq 255 ] || fail "without data files the installed editor ended with $status, not 255"
grep -qF "the sample files are in $share/pose-editor" "$work/err" || fail "it did not say where the samples are: $(cat "$work/err")"

# --new-folder: a new folder, then one with the user's own files in it.
keys="Down Down Down Down Enter \"8\" Enter shot:punch.png End Enter"
printf '%s\n' "$keys" >"$work/keys.txt"
"$bin/pose-editor" --new-folder "$work/home/poses" --headless --keys ../keys.txt >"$work/out.txt" 2>"$work/err" ||
  fail "--new-folder: $(cat "$work/err")"
[ -s "$work/out.txt" ] && fail "--new-folder printed on standard output: $(cat "$work/out.txt")"
for f in POSE_NEW.DAT PALETTE.DAT HANGUL.FNT ENGLISH.FNT WALK.SEQ FIGHT.SEQ jab.motion; do
  cmp -s "$share/pose-editor/$f" "$work/home/poses/$f" || fail "--new-folder did not copy $f"
done
mkdir "$work/built"
cp "$data"/*.DAT "$data"/*.FNT "$work/built/"
(cd "$work/built" && "$editor" --headless --keys ../keys.txt) || fail "this build's editor failed"
cmp -s "$work/built/punch.png" "$work/home/poses/punch.png" || fail "the installed editor drew another frame"

mine="$work/home/mine"
mkdir -p "$mine"
head -c 3970 "$data/POSE_NEW.DAT" >"$mine/POSE_NEW.DAT"
printf 'my motion\r\n' >"$mine/MOTION.DAT"
printf '\1\0\0\0\377\377\377\377' >"$mine/WALK.SEQ"
ln -s nowhere "$mine/FIGHT.SEQ"
(cd "$mine" && md5sum POSE_NEW.DAT MOTION.DAT WALK.SEQ >"$work/mine.md5")
echo 'End Enter' | "$bin/pose-editor" --new-folder "$mine" --headless --keys - 2>"$work/err" ||
  fail "--new-folder into a folder of the user's: $(cat "$work/err")"
(cd "$mine" && md5sum -c --quiet "$work/mine.md5") || fail "--new-folder changed a file of the user's"
[ "$(readlink "$mine/FIGHT.SEQ")" = nowhere ] || fail "--new-folder replaced a link of the user's"
cmp -s "$share/pose-editor/PALETTE.DAT" "$mine/PALETTE.DAT" || fail "--new-folder did not add the missing palette"
grep -q "kept as they were:.*POSE_NEW.DAT" "$work/err" || fail "it did not say what it kept: $(cat "$work/err")"
# A name that is taken by a file is no folder to start in.
status=0
"$bin/pose-editor" --new-folder "$mine/MOTION.DAT" --headless </dev/null 2>"$work/err" || status=$?
[ "$status" -eq 255 ] && grep -q "cannot make the folder" "$work/err" ||
  fail "--new-folder onto a file ended with $status: $(cat "$work/err")"
echo "install_package: $(basename "$deb") unpacked, validated and run from another folder"
