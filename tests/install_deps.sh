#!/usr/bin/env bash
# .ci/install-deps for a user who is not root: without sudo, and with a sudo
# that wants a password no one can type, it names the missing packages and
# the command for root on standard error and ends with status 1, touching
# nothing; with a sudo that lets the user in, it runs apt-get through sudo -n.
# The user, sudo and apt-get are stand-ins, so the test installs nothing.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "install_deps: $*" >&2; exit 1; }

# A folder of the few programs the script needs, and an id that says 1000.
tools="$work/tools"
mkdir -p "$tools"
for t in bash env dpkg-query sed tr sort grep cat; do ln -s "$(command -v "$t")" "$tools/$t"; done
printf '#!/bin/bash\necho 1000\n' >"$tools/id"
printf '#!/bin/bash\necho "apt-get $*" >>"%s/ran"\n' "$work" >"$tools/apt-get"
chmod +x "$tools/id" "$tools/apt-get"
missing=pose-editor-test-no-such-package

run() { # PATH; sets status, out and err
  status=0
  setsid env -i PATH="$1" bash "$here/.ci/install-deps" bash "$missing" \
    </dev/null >"$work/out" 2>"$work/err" || status=$?
  out="$(cat "$work/out")" err="$(cat "$work/err")"
}

for sudo_kind in none password; do
  rm -f "$tools/sudo" "$work/ran"
  if [ "$sudo_kind" = password ]; then
    # As sudo answers without a terminal: -n refuses, anything else asks.
    printf '#!/bin/bash\necho "sudo: a password is required" >&2\nexit 1\n' >"$tools/sudo"
    chmod +x "$tools/sudo"
  fi
  run "$tools"
  [ "$status" -eq 1 ] || fail "$sudo_kind: status $status, not 1 ($err)"
  [ -z "$out" ] || fail "$sudo_kind: printed on standard output: $out"
  grep -q "^Missing Debian packages: $missing\$" <<<"$err" || fail "$sudo_kind: no list of packages: $err"
  grep -q "su -c 'apt-get update && apt-get install -y $missing'" <<<"$err" || fail "$sudo_kind: no command: $err"
  grep -qF "bash" <<<"${err#*packages:}" && fail "$sudo_kind: names an installed package: $err"
  [ ! -e "$work/ran" ] || fail "$sudo_kind: ran $(cat "$work/ran")"
done

# A sudo that lets the user in passes -n and the command on.
printf '#!/bin/bash\n[ "$1" = -n ] || exit 1\nshift\n[ "$1" = true ] && exit 0\nexec "$@"\n' >"$tools/sudo"
chmod +x "$tools/sudo"
rm -f "$work/ran"
run "$tools"
[ "$status" -eq 0 ] || fail "with sudo: status $status ($err)"
grep -q "^apt-get install -y -qq $missing\$" "$work/ran" || fail "with sudo: apt-get ran as: $(cat "$work/ran")"
echo "install_deps: refusals name the packages and the command; sudo -n installs"
