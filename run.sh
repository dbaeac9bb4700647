#!/usr/bin/env bash
# Installs what is missing, builds the editor, its tools and sample data (no tests), and
# starts the editor on the sample data in ./workdir. Arguments go to the editor (e.g. ./run.sh --headless --keys keys.txt);
# the files named by --keys and --frames are taken from where you stand, although
# the editor itself runs in workdir. Only the editor writes to standard output:
# the installation and the build report on standard error.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
user_dir="$PWD"
from_user() {
  case "$1" in
    ""|-|/*) printf '%s' "$1" ;;
    *) printf '%s/%s' "$user_dir" "$1" ;;
  esac
}
args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --keys|--frames)
      args+=("$1")
      shift
      if [ $# -gt 0 ]; then args+=("$(from_user "$1")"); shift; fi ;;
    --keys=*|--frames=*) args+=("${1%%=*}=$(from_user "${1#*=}")"); shift ;;
    *) args+=("$1"); shift ;;
  esac
done
"$here/.ci/install-deps" $(cat "$here/.ci/packages-run")
cd "$here"
cmake --preset run >/dev/null
cmake --build --preset run >&2
mkdir -p workdir
# Sample files are copied only where missing: the poses, motions and sequences
# made in workdir are the user's and are never overwritten.
for f in build/run/data/*.DAT build/run/data/*.FNT build/run/data/*.SEQ build/run/data/*.motion build/run/data/*.txt; do
  [ -f "$f" ] || continue
  name="$(basename "$f")"
  [ -e "workdir/$name" ] || cp "$f" "workdir/$name"
done
cd workdir
exec "$here/build/run/pose-editor" ${args[@]+"${args[@]}"}
