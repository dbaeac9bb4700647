#!/usr/bin/env bash
# Runs every fuzz target for a while on a copy of its seed corpus and prints,
# per target, how many inputs it ran and whether it found anything. Fails when
# a target finds a crash, a sanitizer report or a broken check.
#   fuzz/run.sh [SECONDS_PER_TARGET] [BUILD_DIR]     (defaults: 8, build/fuzz)
# The inputs a target found worth keeping, and any crash input, stay under
# BUILD_DIR/fuzz-runs/<target>/ to look at.
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
seconds="${1:-8}"
build="${2:-$here/../build/fuzz}"
# Longest input per target: a few pose records, both fonts, a few sequence files,
# a rig with a short clip.
declare -A max_len=([pose-library]=12000 [palette]=1024 [fonts]=16384 [sequence-file]=96 [key-script]=4096 [typed-line]=512
                    [import]=65536 [motion-file]=4096)
declare -A dict=([key-script]="$here/key_script.dict")
status=0
printf '%-15s %12s  %s\n' target executions findings
for target in pose-library palette fonts sequence-file key-script typed-line import motion-file; do
  work="$build/fuzz-runs/$target"
  rm -rf "$work"
  mkdir -p "$work/corpus" "$work/artifacts"
  options=(-max_total_time="$seconds" -print_final_stats=1 -max_len="${max_len[$target]}"
           -artifact_prefix="$work/artifacts/" -close_fd_mask=1)
  [ -n "${dict[$target]:-}" ] && options+=(-dict="${dict[$target]}")
  "$build/fuzz-$target" "${options[@]}" "$work/corpus" "$here/corpus/$target" >"$work/log.txt" 2>&1
  rc=$?
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log.txt" | tail -1)"
  found="$(find "$work/artifacts" -type f | wc -l)"
  if [ "$rc" -ne 0 ] || [ "$found" -ne 0 ]; then
    status=1
    printf '%-15s %12s  %s (exit %d, see %s)\n' "$target" "${runs:-?}" "$found" "$rc" "$work/log.txt"
    grep -E 'ERROR|SUMMARY|runtime error|check failed' "$work/log.txt" | head -5
  else
    printf '%-15s %12s  %s\n' "$target" "$runs" 0
  fi
done
exit $status
