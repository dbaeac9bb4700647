#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
# The glTF validator comes from npm; when it cannot be fetched (offline, a proxy)
# the tests that need it are skipped and say why, and everything else runs.
# Under CI=true (as .ci/run sets it) a missing tool fails instead.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/.ci/install-deps" $(cat "$here/.ci/packages-run" "$here/.ci/packages-test")
if ! "$here/.ci/install-gltf-validator"; then
  [ "${CI:-}" = true ] && exit 1
  echo "test.sh: the glTF validator could not be installed; the tests that need it are skipped" >&2
fi
# The browser test drives Debian's chromium through npm's puppeteer-core.
if command -v chromium >/dev/null && command -v emcc >/dev/null && ! "$here/.ci/install-puppeteer"; then
  echo "test.sh: puppeteer-core could not be installed; the browser test is skipped" >&2
fi
cd "$here"
cmake --preset default >/dev/null
cmake --build --preset default
ctest --preset default --timeout 600
