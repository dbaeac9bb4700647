#!/usr/bin/env bash
# The page in a real browser (Debian's chromium, headless, driven by npm's
# puppeteer-core): see web_browser.js. The native editor makes the shots the
# page's canvas is compared with. Skips (77) without chromium or
# puppeteer-core, except under CI=true, where that fails.
# Usage: web_browser.sh <pose-editor> <data dir> <build dir> [script, web_browser.js by default]
set -uo pipefail
editor="$(realpath "$1")" data="$(realpath "$2")" build="$(realpath "$3")" script="${4:-web_browser.js}"
src="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
modules="$src/build/tools/node_modules"
missing=""
command -v chromium >/dev/null || missing="chromium"
[ -d "$modules/puppeteer-core" ] || missing="$missing puppeteer-core (.ci/install-puppeteer)"
[ -f "$src/build/web/site/editor.js" ] || missing="$missing the web build (web_build)"
if [ -n "$missing" ]; then
  if [ "${CI:-}" = true ]; then echo "FAIL: missing: $missing"; exit 1; fi
  echo "SKIP: missing: $missing"
  exit 77
fi
work="$(mktemp -d "$build/${script%.js}.XXXXXX")"
trap 'rm -rf "$work"' EXIT
NODE_PATH="$modules" node "$src/tests/$script" "$src/build/web/site" "$editor" "$data" "$work" || {
  trap - EXIT
  echo "FAIL: the browser test failed; its folder stays: $work"
  exit 1
}
