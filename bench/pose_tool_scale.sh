#!/usr/bin/env bash
# How pose-tool's library commands grow with the library: a plain read of the
# file (cat), list, check, mirror, export --all --rig and sheet --range (120
# records), at 1,000, 10,000 and 30,000 records, each with its time (the best
# of five runs, the file warm in the page cache), its peak memory, what it
# wrote, the exponent k of its time's growth (time ~ records^k) from the size
# before, and its time over the plain read's of the same file. A command
# linear in records has k near 1 (near 0 for sheet --range, which reads only
# its records); list is meant to stay within about twice the plain read.
# usage: bench/pose_tool_scale.sh [BUILD_DIR]   (default build/default)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$here/build/default}
tool=$build/pose-tool
[ -x "$tool" ] || { echo "no $tool: build the default preset first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build"/data/POSE_NEW.DAT "$build"/data/PALETTE.DAT "$build"/data/HANGUL.FNT "$build"/data/ENGLISH.FNT "$work"/
cd "$work"
record=3970
sizes=(1000 10000 30000)

# The sample library's records over and over, n of them.
make_library() {
  local n=$1 out=$2
  : >"$out"
  while [ "$(stat -c %s "$out")" -lt $((n * record)) ]; do cat POSE_NEW.DAT >>"$out"; done
  truncate -s $((n * record)) "$out"
}

# The best of five runs' wall time in seconds; `prepare` (when set) runs before
# each, untimed.
prepare=""
best_seconds() {
  local best="" start end
  for _ in 1 2 3 4 5; do
    [ -z "$prepare" ] || eval "$prepare"
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    if [ -z "$best" ] || [ $((end - start)) -lt "$best" ]; then best=$((end - start)); fi
  done
  awk -v ns="$best" 'BEGIN { printf "%.4f", ns / 1e9 }'
}

declare -A read_seconds
printf '%-10s %8s %9s %9s %10s %6s %8s\n' command records seconds "peak MB" "output MB" k "/ read"
for what in read list check mirror export sheet; do
  previous_n=""
  previous_t=""
  for n in "${sizes[@]}"; do
    lib=LIB$n.DAT
    [ -f "$lib" ] || make_library "$n" "$lib"
    rm -f out.glb out.png
    prepare=""
    case $what in
      read) cmd=(cat "$lib") ;;
      list) cmd=("$tool" list "$lib") ;;
      check)
        mkdir -p "check$n"
        cp PALETTE.DAT HANGUL.FNT ENGLISH.FNT "check$n"/
        ln -f "$lib" "check$n"/POSE_NEW.DAT
        cmd=("$tool" check "check$n")
        ;;
      mirror)
        # Each run appends to a fresh copy.
        prepare="cp $lib MIRROR.DAT"
        cmd=("$tool" mirror 0 --lib MIRROR.DAT)
        ;;
      export) cmd=("$tool" export --all --rig --lib "$lib" -o out.glb) ;;
      sheet) cmd=("$tool" sheet "$lib" --range 100-219 -o out.png) ;;
    esac
    [ -z "$prepare" ] || eval "$prepare"
    /usr/bin/time -f '%e %M' -o time.txt "${cmd[@]}" >/dev/null
    read -r _ kilobytes <time.txt
    seconds=$(best_seconds "${cmd[@]}")
    [ "$what" != read ] || read_seconds[$n]=$seconds
    output=0
    for f in out.glb out.png; do [ -f "$f" ] && output=$(stat -c %s "$f"); done
    k=""
    if [ -n "$previous_t" ]; then
      k=$(awk -v t1="$previous_t" -v t2="$seconds" -v n1="$previous_n" -v n2="$n" \
        'BEGIN { if (t1 > 0 && t2 > 0) printf "%.2f", log(t2 / t1) / log(n2 / n1); else print "-" }')
    fi
    ratio=$(awk -v t="$seconds" -v r="${read_seconds[$n]}" 'BEGIN { if (r > 0) printf "%.1f", t / r; else print "-" }')
    printf '%-10s %8d %9.3f %9.1f %10.1f %6s %8s\n' "$what" "$n" "$seconds" \
      "$(awk -v k="$kilobytes" 'BEGIN { print k / 1024 }')" "$(awk -v b="$output" 'BEGIN { print b / 1048576 }')" "$k" "$ratio"
    previous_n=$n
    previous_t=$seconds
  done
done
