#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/.ci/install-deps" $(cat "$here/.ci/packages-run" "$here/.ci/packages-test")
"$here/.ci/install-gltf-validator"
# The browser test drives Debian's chromium through npm's puppeteer-core.
if command -v chromium >/dev/null && command -v emcc >/dev/null; then "$here/.ci/install-puppeteer"; fi
cd "$here"
cmake --preset default >/dev/null
cmake --build --preset default
ctest --preset default --timeout 600
