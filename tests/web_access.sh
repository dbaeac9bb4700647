#!/usr/bin/env bash
# The keyboard alone, the accessibility tree and a phone: tests/web_access.js,
# run as web_browser.sh runs its tests.
# Usage: web_access.sh <pose-editor> <data dir> <build dir>
exec bash "$(dirname "${BASH_SOURCE[0]}")/web_browser.sh" "$1" "$2" "$3" web_access.js
