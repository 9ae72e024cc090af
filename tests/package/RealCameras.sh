#!/usr/bin/env bash
# The installed program on the real-camera path: the package unpacked into a scratch root, two
# simulated PTP/IP bodies (a Canon and a Nikon) on 127.0.0.1, and the installed launcher told their
# ports, its window on a virtual X display. Both cameras must be found; "To File" on the Canon
# camera, then on the Nikon camera after choosing it, as a user clicks them; each file must be
# byte for byte what its body made, under its final name, with no temporary file left.
#   RealCameras.sh BUILD_DIR CPACK PTP_CAMERA
set -euo pipefail
source "$(dirname "$0")/../support/WindowUp.sh"
source "$(dirname "$0")/PackageRoot.sh"
build=$1
cpack=$2
ptp_camera=$3

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/install-deps installs it)"; exit 1; }
done

scratch=$(mktemp -d)
started=()
cleanup() {
  local pid
  for pid in "${started[@]}"; do end "$pid"; done
  rm -rf "$scratch"
}
trap cleanup EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
# until_true TENTHS COMMAND...: true once COMMAND holds, false after TENTHS tenths of a second.
until_true() {
  local tenths=$1
  shift
  for _ in $(seq "$tenths"); do
    "$@" && return 0
    sleep 0.1
  done
  "$@"
}
# end PID: ends a process we started, waiting up to 5 s before killing it.
end() {
  kill "$1" 2>/dev/null || return 0
  until_true 50 eval "! kill -0 $1 2>/dev/null" || kill -9 "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

unpack_package "$build" "$cpack" "$scratch"
home=$scratch/home
become_scratch_user "$home"
work=$home/Bilder/Vendrasko
mkdir -m 700 "$scratch/runtime"
export XDG_RUNTIME_DIR=$scratch/runtime

# The bodies, each with its card and the folder it writes what it made into as it ends.
# libgphoto2 closes descriptor 0 when a network camera goes: every process started here gets
# /dev/null there.
declare -A body_pid port
for brand in canon nikon; do
  "$ptp_camera" --model "$brand" --port 0 --card "$scratch/card-$brand" --made "$scratch/made-$brand" \
    </dev/null >"$scratch/$brand.out" 2>"$scratch/$brand.err" &
  body_pid[$brand]=$!
  started+=($!)
done
for brand in canon nikon; do
  until_true 100 grep -q '^listening on 127\.0\.0\.1:[0-9]*$' "$scratch/$brand.out" ||
    { echo "FAIL: the $brand body did not start: $(cat "$scratch/$brand.err")"; exit 1; }
  number=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$scratch/$brand.out")
  port[$brand]=ptpip:127.0.0.1:$number:$number
done

# A display the window fits at its design place; Xvfb names the free display it took.
Xvfb -displayfd 3 -screen 0 1960x1100x24 -nolisten tcp 3>"$scratch/display" </dev/null >"$scratch/xvfb.log" 2>&1 &
started+=($!)
until_true 100 grep -q '^[0-9]' "$scratch/display" || { echo "FAIL: Xvfb did not start: $(cat "$scratch/xvfb.log")"; exit 1; }
export DISPLAY=:$(head -n 1 "$scratch/display")
unset WAYLAND_DISPLAY

QT_QPA_PLATFORM=xcb QT_LOGGING_RULES="qt.widgets.painting=true" \
  "$root/usr/bin/vendrasko" --port-canon "${port[canon]}" --port-nikon "${port[nikon]}" \
  </dev/null >"$scratch/out.log" 2>"$scratch/err.log" &
program_pid=$!
started+=($program_pid)

# The program's own words at the end of its error output, or, when a sanitizer stopped it, its
# whole report.
report() {
  [ "$failures" -eq 0 ] && return
  echo "$failures failed"
  if grep -q '^==[0-9]*==ERROR' "$scratch/err.log"; then
    sed -n '/^==[0-9]*==ERROR/,$p' "$scratch/err.log" | grep -v '^qt\.' | head -80
  else
    grep -v '^qt\.' "$scratch/err.log" | tail -20
  fi
  exit 1
}
window_up "$scratch/err.log" "$program_pid" 600 || fail "the installed program's window did not come up"
report
grep -qxF "Canon: the real camera library (the port ${port[canon]})" "$scratch/out.log" &&
  grep -qxF "Nikon: the real camera module (the port ${port[nikon]})" "$scratch/out.log" ||
  fail "the launcher did not say it chose the real libraries for the ports: $(head -2 "$scratch/out.log")"
grep -q 'Canon:1 Nikon:1 total:2' "$scratch/err.log" ||
  fail "the program did not find both bodies: $(grep -o 'Canon:[0-9] Nikon:[0-9] total:[0-9]' "$scratch/err.log")"
report

window=$(xdotool search --onlyvisible --name '^Vendrasko$' | head -n 1)
[ -n "$window" ] || { echo "FAIL: no main window on the display"; exit 1; }
# click X Y: a left click at X, Y of the main window's client area (no window manager: the
# window is its client area).
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }
# The program's own lines: one at the end of each capture to file, one each time the Nikon
# camera's lists are filled (choosing it). A click that arrives while a capture waits is
# dropped, so each step waits for the line of the one before.
count() { grep -c "$1" "$scratch/err.log" || true; }
saved_line='^filename in fname is \['
nikon_lists_line='^0:-\?[0-9]* 1:-\?[0-9]*$'
# The design places: "To File" at 1072,64 (73 x 33); "Nikon" at 24,72 in the group at 1051,480,
# clicked on its indicator.
to_file() {
  local before
  before=$(count "$saved_line")
  click 1108 80
  until_true 300 eval '[ "$(count "$saved_line")" -gt "$before" ]'
}
pictures() { (cd "$work" && ls -A | grep -vx VendraskoNikon.md3 || true); }

to_file || fail "To File on the Canon camera did not finish"
canon_file=$(pictures)
[ "$(printf '%s\n' "$canon_file" | wc -l)" -eq 1 ] && [ -n "$canon_file" ] ||
  fail "To File on the Canon camera left in the picture folder: $(pictures | tr '\n' ' ')"
report

lists_before=$(count "$nikon_lists_line")
chose_nikon=false
for _ in 1 2 3; do
  click 1081 561
  if until_true 30 eval '[ "$(count "$nikon_lists_line")" -gt "$lists_before" ]'; then
    chose_nikon=true
    break
  fi
done
$chose_nikon || fail "clicking Nikon did not choose the Nikon camera"
report
to_file || fail "To File on the Nikon camera did not finish"
nikon_file=$(pictures | grep -vxF "$canon_file" || true)
[ "$(printf '%s\n' "$nikon_file" | wc -l)" -eq 1 ] && [ -n "$nikon_file" ] ||
  fail "To File on the Nikon camera left in the picture folder: $(pictures | tr '\n' ' ')"
report
kill -0 "$program_pid" 2>/dev/null || fail "the program ended"

# The bodies write what they made as they end; the program goes first, as a user closes it.
end "$program_pid"
for brand in canon nikon; do end "${body_pid[$brand]}"; done
for brand in canon nikon; do
  if [ -s "$scratch/$brand.err" ]; then fail "the $brand body said: $(cat "$scratch/$brand.err")"; fi
done
made_canon=$(ls -A "$scratch/made-canon")
made_nikon=$(ls -A "$scratch/made-nikon")
[ "$made_canon" = "$canon_file" ] || fail "the Canon body made '$made_canon', the program saved '$canon_file'"
[ "$(printf '%s\n' "$made_nikon" | wc -l)" -eq 1 ] && [ -n "$made_nikon" ] ||
  fail "the Nikon body made '$made_nikon' for one picture"
report
cmp -s "$scratch/made-canon/$made_canon" "$work/$canon_file" ||
  fail "$canon_file differs from the Canon body's $made_canon"
cmp -s "$scratch/made-nikon/$made_nikon" "$work/$nikon_file" ||
  fail "$nikon_file differs from the Nikon body's $made_nikon"
# The Canon picture went through the card, which keeps no copy once the program has its file.
[ -z "$(ls -A "$scratch/card-canon")" ] || fail "the Canon card still holds: $(ls -A "$scratch/card-canon")"

if [ "$failures" -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "the installed program saves a whole file from each real-path body"
