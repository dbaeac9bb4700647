#!/usr/bin/env bash
# Two tabs on one browser's files, failed starts, the progress bar and the
# page offline: tests/web_tabs.js, run as web_browser.sh runs its tests.
# Usage: web_tabs.sh <pose-editor> <data dir> <build dir>
exec bash "$(dirname "${BASH_SOURCE[0]}")/web_browser.sh" "$1" "$2" "$3" web_tabs.js
