#!/usr/bin/env bash
# The editor's file holds its code and small tables only: large state (the
# undo rings, the pools, the pages) starts at zero and takes no room in it.
# A large initialised object (one field of it not zero puts all of it into
# .data) shows up here at once.
# Usage: editor_size.sh <pose-editor> <data dir> <build dir>
set -uo pipefail
editor="$1" build="$3"
limit=$((1024 * 1024))
data=$(size -A "$editor" | awk '$1 == ".data" { print $2 }')
if [ -z "$data" ]; then echo "FAIL: no .data section in $editor"; exit 1; fi
if [ "$data" -ge "$limit" ]; then
  echo "FAIL: .data of $editor is $data bytes (at most $limit)"; exit 1
fi
stripped=$(mktemp)
trap 'rm -f "$stripped"' EXIT
strip -o "$stripped" "$editor"
bytes=$(stat -c %s "$stripped")
echo "pose-editor: .data $data bytes, stripped $bytes bytes"
# Sanitizers add their own code and tables; only a plain build has to fit.
if ! grep -q '^POSE_SANITIZE:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null && [ "$bytes" -ge "$limit" ]; then
  echo "FAIL: the stripped editor is $bytes bytes (at most $limit)"; exit 1
fi
