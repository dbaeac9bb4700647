#!/usr/bin/env bash
# Every folder includes only its own headers and those of the folders below
# it, so each layer builds and can be read without the ones above:
#   platform < display < geometry, text < body < poses < editor
# The programs on top (tools, bench) may include any layer but never tests/.
# Usage: include_layers.sh <pose-editor> <data dir> <build dir> (all unused)
set -uo pipefail
src="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

declare -A rank=([platform]=0 [display]=1 [geometry]=2 [text]=2 [body]=3 [poses]=4 [editor]=5)
bad=0
while IFS=: read -r file _ line; do
  from="${file%%/*}"
  to="$(sed -E 's/^#include "([a-z_]+)\/.*/\1/' <<<"$line")"
  [ "$from" = "$to" ] && continue
  if [ -n "${rank[$from]:-}" ]; then
    if [ -z "${rank[$to]:-}" ] || [ "${rank[$to]}" -ge "${rank[$from]}" ]; then
      echo "FAIL: $file includes $to/ ($line)"; bad=1
    fi
  elif [ "$to" = tests ]; then
    echo "FAIL: $file reaches into tests/ ($line)"; bad=1
  fi
done < <(cd "$src" && grep -rnE '^#include "[a-z_]+/' --include='*.h' --include='*.cpp' \
           platform display geometry text body poses editor tools bench)
[ "$bad" = 0 ] && echo "every include points down"
exit "$bad"
