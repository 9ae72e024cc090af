#!/usr/bin/env bash
# scripts/run as a user meets it on a fresh clone, in this source tree with its build folder as
# it is: the built Nikon module is taken away first (a fresh clone has none), so the run command
# must build it itself, and the program it starts (offscreen) must come up with both simulated
# cameras and its window painted, in work/ with the module linked there.
#   RunCommand.sh SOURCE_TREE MODULE
set -euo pipefail
source "$(dirname "$0")/../../support/WindowUp.sh"
tree=$1
module=$2

scratch=$(mktemp -d)
program_pid=
cleanup() {
  if [ -n "$program_pid" ]; then
    kill "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
  fi
  # The other tests load the module: a run that did not build it gets the old one back.
  [ -e "$module" ] || [ ! -e "$scratch/Type0021.md3" ] || mv "$scratch/Type0021.md3" "$module"
  rm -rf "$scratch"
}
trap cleanup EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

[ -f "$module" ] || { echo "FAIL: no built module at $module"; exit 1; }
mv "$module" "$scratch/Type0021.md3"

# The simulators' own variables unset: the cameras a user gets. No display: offscreen.
while read -r name; do unset "$name"; done < <(env | sed -n 's/^\(VENDRASKO_[A-Z0-9_]*\)=.*/\1/p')
unset DISPLAY WAYLAND_DISPLAY
mkdir "$scratch/home"
# scripts/run ends by starting the program in its own process.
HOME=$scratch/home QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES="qt.widgets.painting=true" \
  "$tree/scripts/run" >"$scratch/out.log" 2>"$scratch/err.log" &
program_pid=$!
# Configuring, linking the module and starting take seconds; 4 minutes at most.
if ! window_up "$scratch/err.log" "$program_pid" 2400; then
  fail "the run command's program did not come up"
  tail -20 "$scratch/out.log"
  grep -v '^qt\.' "$scratch/err.log" | tail -20
else
  kill -0 "$program_pid" 2>/dev/null || fail "the program ended after showing its window"
  grep -q 'Canon:1 Nikon:1 total:2' "$scratch/err.log" ||
    fail "the program did not find both cameras: $(grep -o 'Canon:[0-9] Nikon:[0-9] total:[0-9]' "$scratch/err.log")"
  [ -f "$module" ] || fail "the run command did not build the Nikon module"
  [ "$(readlink -f "$tree/work/Type0021.md3")" = "$(readlink -f "$module")" ] ||
    fail "work/ has no link to the built module"
  [ "$(readlink -f "/proc/$program_pid/cwd")" = "$(readlink -f "$tree/work")" ] ||
    fail "the program does not run in work/"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "the run command starts the program with both cameras"
