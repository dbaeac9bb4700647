#!/usr/bin/env bash
# Installs what is missing, builds, and starts the editor on the sample data in
# ./workdir. Arguments go to the editor (e.g. ./run.sh --headless --keys keys.txt).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/.ci/install-deps" $(cat "$here/.ci/packages-run")
cd "$here"
cmake --preset default >/dev/null
cmake --build --preset default
mkdir -p workdir
# Sample files are copied only where missing: the poses, motions and sequences
# made in workdir are the user's and are never overwritten.
for f in build/default/data/*.DAT build/default/data/*.FNT build/default/data/*.SEQ build/default/data/*.txt; do
  [ -f "$f" ] || continue
  name="$(basename "$f")"
  [ -e "workdir/$name" ] || cp "$f" "workdir/$name"
done
cd workdir
exec "$here/build/default/pose-editor" "$@"
