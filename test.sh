#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/.ci/install-deps" $(cat "$here/.ci/packages-run" "$here/.ci/packages-test")
"$here/.ci/install-gltf-validator"
cd "$here"
cmake --preset default >/dev/null
cmake --build --preset default
ctest --preset default --timeout 600
