#!/usr/bin/env bash
# The editor's file holds its code and small tables only: large state (the
# undo rings, the pools, the pages) starts at zero and takes no room in it.
# A large initialised object (one field of it not zero puts all of it into
# .data) shows up here at once. Sanitizers bring their own tables, so only a
# build without them is measured.
# Usage: editor_size.sh <pose-editor> <data dir> <build dir>
set -uo pipefail
editor="$1" build="$3"
if grep -q '^POSE_SANITIZE:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null; then
  echo "a sanitizer build: not measured"; exit 0
fi
limit=$((1024 * 1024))
data=$(size -A "$editor" | awk '$1 == ".data" { print $2 }')
stripped=$(mktemp)
trap 'rm -f "$stripped"' EXIT
strip -o "$stripped" "$editor"
bytes=$(stat -c %s "$stripped")
echo "pose-editor: .data ${data:-?} bytes, stripped $bytes bytes"
bad=0
if [ -z "$data" ] || [ "$data" -ge "$limit" ]; then echo "FAIL: .data is ${data:-missing} (at most $limit bytes)"; bad=1; fi
if [ "$bytes" -ge "$limit" ]; then echo "FAIL: the stripped editor is $bytes bytes (at most $limit)"; bad=1; fi
exit $bad
