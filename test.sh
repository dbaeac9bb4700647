#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; ends by listing the
# tests that were skipped, each with its reason.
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
# CTest's own closing lines name the tests it did not run; the list after them
# says why each one did not (what to install, mostly).
status=0
ctest --preset default --timeout 600 | tee build/default/ctest-output.txt || status=$?
.ci/list-skips build/default/ctest-output.txt build/default
exit "$status"
