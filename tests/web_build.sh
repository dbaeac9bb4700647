#!/usr/bin/env bash
# Builds the page and the editor for node (preset web, into build/web) from this
# build's sample data, for the web tests that follow it. Skips (77) when
# Debian's emscripten is missing, except under CI=true, where that fails.
# Usage: web_build.sh <pose-editor> <data dir> <build dir>
set -uo pipefail
data="$(realpath "$2")"
src="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if ! command -v emcc >/dev/null || ! command -v node >/dev/null; then
  if [ "${CI:-}" = true ]; then echo "FAIL: emscripten or node is not installed (.ci/packages-web)"; exit 1; fi
  echo "SKIP: emscripten is not installed (apt-get install emscripten, or ./web.sh)"
  exit 77
fi
cd "$src"
. .ci/emscripten-env
cmake --preset web -DPOSE_SAMPLE_DATA="$data" >/dev/null || exit 1
cmake --build --preset web -j6 || exit 1
for f in build/web/site/editor.js build/web/site/editor.wasm build/web/site/editor.data build/web/pose-editor.js; do
  [ -f "$f" ] || { echo "FAIL: $f was not built"; exit 1; }
done
echo "web build: $(du -cb build/web/site/* | tail -1 | cut -f1) bytes in build/web/site"
