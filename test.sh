#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/.ci/install-deps" libsdl2-dev zlib1g-dev libgtest-dev libbenchmark-dev cmake ninja-build g++ unifont pkg-config \
  xvfb xdotool x11-apps
cd "$here"
cmake --preset default >/dev/null
cmake --build --preset default
ctest --preset default --timeout 600
