#!/usr/bin/env bash
# The editor in a web page: installs what is missing (Debian's emscripten),
# makes the sample data with the native tools, builds the page into
# build/web/site (CMake preset web) and serves it on 127.0.0.1.
#   ./web.sh                 build, then serve on http://127.0.0.1:8026/
#   ./web.sh --port 9000     another port
#   ./web.sh --build         build only
# Nothing is downloaded while building: no Emscripten ports, no zlib or SDL2 of theirs.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
port=8026 serve=1
while [ $# -gt 0 ]; do
  case "$1" in
    --build) serve=0; shift ;;
    --port) [ $# -ge 2 ] || { echo "web.sh: --port needs a number" >&2; exit 2; }; port="$2"; shift 2 ;;
    --port=*) port="${1#*=}"; shift ;;
    -h|--help) sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown argument '$1' (try --help)" >&2; exit 2 ;;
  esac
done
case "$port" in ''|*[!0-9]*) echo "web.sh: --port needs a number, not '$port'" >&2; exit 2 ;; esac

"$here/.ci/install-deps" $(cat "$here/.ci/packages-run" "$here/.ci/packages-web")
cd "$here"
. "$here/.ci/emscripten-env"

cmake --preset default >/dev/null
cmake --build --preset default --target sample_data
cmake --preset web -DPOSE_SAMPLE_DATA="$here/build/default/data" >/dev/null
cmake --build --preset web
echo "The page is in $here/build/web/site ($(du -cb build/web/site/* | tail -1 | cut -f1) bytes)."
[ "$serve" = 1 ] || exit 0
echo "Serving it on http://127.0.0.1:$port/ (Ctrl+C ends)"
exec python3 -m http.server --bind 127.0.0.1 --directory "$here/build/web/site" "$port"
