#!/usr/bin/env bash
# Makes the Debian package from the build tree (nothing is built), unpacks it with dpkg -x into a
# scratch root and starts the installed launcher offscreen with a scratch home: the program must
# come up with both simulated cameras, its window painted, in the user's picture folder. Then the
# launcher's folder rules, with the installed program replaced by one that tells where it runs.
#   InstallAndStart.sh BUILD_DIR CPACK
set -euo pipefail
source "$(dirname "$0")/../support/WindowUp.sh"
source "$(dirname "$0")/PackageRoot.sh"
build=$1
cpack=$2

scratch=$(mktemp -d)
program_pid=
cleanup() {
  [ -z "$program_pid" ] || kill "$program_pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

unpack_package "$build" "$cpack" "$scratch"
program_dir=$root/usr/lib/vendrasko
for file in usr/bin/vendrasko usr/lib/vendrasko/vendrasko usr/lib/vendrasko/libEDSDK.so \
            usr/lib/vendrasko/Type0021.md3 usr/lib/vendrasko/real/libEDSDK.so \
            usr/lib/vendrasko/real/VendraskoNikon.md3 usr/lib/vendrasko/vendrasko-find-cameras \
            usr/lib/vendrasko/choose-cameras.sh usr/share/applications/vendrasko.desktop \
            usr/share/icons/hicolor/scalable/apps/vendrasko.svg; do
  [ -f "$root/$file" ] || fail "the package lacks $file"
done
grep -qx 'Exec=vendrasko' "$root/usr/share/applications/vendrasko.desktop" || fail "the menu entry runs something else"

# A scratch user whose picture folder is set in user-dirs.dirs: the user's simulated cameras.
home=$scratch/home
become_scratch_user "$home"
work=$home/Bilder/Vendrasko

QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES="qt.widgets.painting=true" \
  "$root/usr/bin/vendrasko" >"$scratch/out.log" 2>"$scratch/err.log" &
program_pid=$!
if ! window_up "$scratch/err.log" "$program_pid" 600; then
  fail "the installed program's window did not come up"
  grep -v '^qt\.' "$scratch/err.log" | tail -20
else
  kill -0 "$program_pid" 2>/dev/null || fail "the program ended after showing its window"
  grep -q 'Canon:1 Nikon:1 total:2' "$scratch/err.log" || fail "the program did not find both simulated cameras"
  # No body on this machine's USB: the simulated libraries, each with its reason.
  grep -qx 'Canon: the simulated camera (no Canon body found on USB)' "$scratch/out.log" &&
    grep -qx 'Nikon: the simulated camera (no Nikon body found on USB)' "$scratch/out.log" ||
    fail "the launcher did not say it chose the simulated cameras: $(head -2 "$scratch/out.log")"
  [ "$(readlink -f "/proc/$program_pid/cwd")" = "$(readlink -f "$work")" ] || fail "the program does not run in $work"
  [ "$(readlink -f "$work/Type0021.md3")" = "$(readlink -f "$program_dir/Type0021.md3")" ] ||
    fail "the picture folder has no link to the installed module"
fi
kill "$program_pid" 2>/dev/null || true
wait "$program_pid" 2>/dev/null || true
program_pid=

# The launcher's folder rules, with a program that prints its current folder instead.
printf '#!/bin/sh\npwd\n' >"$program_dir/vendrasko"
module=$program_dir/Type0021.md3
# A PATH without xdg-user-dir, for the rows that read user-dirs.dirs themselves.
mkdir "$scratch/bin"
for tool in sh dirname basename readlink mkdir sed tail ln rm awk printf; do ln -s "$(command -v "$tool")" "$scratch/bin/$tool"; done

reset_home() {
  rm -rf "$home"
  mkdir -p "$home/.config"
}
# launch EXPECTED_FOLDER [PATH]: the launcher must run the program in EXPECTED_FOLDER.
launch() {
  local ran
  ran=$(PATH=${2:-$PATH} "$root/usr/bin/vendrasko" | tail -n 1) || { fail "the launcher failed for $1"; return; }
  [ "$ran" = "$1" ] || fail "the program ran in $ran, not $1"
}

reset_home
launch "$home/Pictures/Vendrasko"
[ -L "$home/Pictures/Vendrasko/Type0021.md3" ] || fail "no module link in a new ~/Pictures/Vendrasko"

reset_home
echo 'XDG_PICTURES_DIR="/nonexistent-for-sure"' >"$home/.config/user-dirs.dirs"
echo 'XDG_PICTURES_DIR="$HOME/Fotos"' >>"$home/.config/user-dirs.dirs"
launch "$home/Fotos/Vendrasko" "$scratch/bin"

reset_home
echo "XDG_PICTURES_DIR=\"$home/absolute\"" >"$home/.config/user-dirs.dirs"
launch "$home/absolute/Vendrasko" "$scratch/bin"

reset_home
echo 'XDG_PICTURES_DIR="$HOME/"' >"$home/.config/user-dirs.dirs"
launch "$home/Pictures/Vendrasko" "$scratch/bin"

# What lies under the module's name: kept unless it is a broken link to an installed module.
check_module() {
  local situation=$1 make=$2 expected=$3
  reset_home
  mkdir -p "$home/Pictures/Vendrasko"
  (cd "$home/Pictures/Vendrasko" && eval "$make")
  launch "$home/Pictures/Vendrasko"
  local now
  now=$(cd "$home/Pictures/Vendrasko" && { [ -L Type0021.md3 ] && echo "link $(readlink Type0021.md3)" || cat Type0021.md3; })
  [ "$now" = "$expected" ] || fail "$situation: Type0021.md3 is '$now', not '$expected'"
}
installed_module=$(readlink -f "$module")
check_module "a user's own module file" 'echo mine >Type0021.md3' 'mine'
check_module "a user's own link" "echo theirs >../real.md3 && ln -s ../real.md3 Type0021.md3" 'link ../real.md3'
check_module "a user's broken link" 'ln -s /gone/Type0021.md3 Type0021.md3' 'link /gone/Type0021.md3'
check_module "a broken link to a moved install" 'ln -s /opt/old/lib/vendrasko/Type0021.md3 Type0021.md3' \
  "link $installed_module"
check_module "a link to the installed module" "ln -s '$installed_module' Type0021.md3" "link $installed_module"

# The choice of libraries, with a program that tells what it was given: the lines the launcher
# wrote, the library path, the ports and the folder's modules.
cat >"$program_dir/vendrasko" <<'PROGRAM'
#!/bin/sh
echo "path=${LD_LIBRARY_PATH:-}"
echo "canon=${VENDRASKO_CANON_PORT:-}"
echo "nikon=${VENDRASKO_NIKON_PORT:-}"
for module in *.md3; do
  if [ -L "$module" ]; then echo "module $module -> $(readlink "$module")"; elif [ -e "$module" ]; then echo "module $module"; fi
done
echo "args=$*"
PROGRAM
real_dir=$(readlink -f "$program_dir/real")
sim_link="module Type0021.md3 -> $(readlink -f "$module")"
real_link="module VendraskoNikon.md3 -> $real_dir/VendraskoNikon.md3"
# choose SITUATION "OPTIONS" EXPECTED...: each expected line must be among what the program printed.
choose() {
  local situation=$1 options=$2 out line
  shift 2
  # shellcheck disable=SC2086
  out=$(cd "$home" && LD_LIBRARY_PATH= "$root/usr/bin/vendrasko" $options 2>&1) || { fail "$situation: the launcher failed"; return; }
  for line in "$@"; do
    printf '%s\n' "$out" | grep -qxF -- "$line" || fail "$situation: no line '$line' in: $out"
  done
}
reset_home
choose "no body, no option" "" "Canon: the simulated camera (no Canon body found on USB)" \
  "Nikon: the simulated camera (no Nikon body found on USB)" "path=" "canon=" "nikon=" "$sim_link" "args="
choose "both ports" "--port-canon ptpip:127.0.0.1:4001:4002 --port-nikon ptpip:127.0.0.1:4003:4004 -x" \
  "Canon: the real camera library (the port ptpip:127.0.0.1:4001:4002)" \
  "Nikon: the real camera module (the port ptpip:127.0.0.1:4003:4004)" "path=$real_dir" \
  "canon=ptpip:127.0.0.1:4001:4002" "nikon=ptpip:127.0.0.1:4003:4004" "$real_link" "args=-x"
out=$(cd "$home/Pictures/Vendrasko" && ls)
[ "$out" = VendraskoNikon.md3 ] || fail "with the real module chosen the folder holds: $out"
choose "one port" "--port-nikon ptpip:127.0.0.1:4003:4004" "Canon: the simulated camera (no Canon body found on USB)" \
  "Nikon: the real camera module (the port ptpip:127.0.0.1:4003:4004)" "path=" "canon=" "$real_link"
choose "back to simulated" "--simulated --port-canon ptpip:127.0.0.1:4001:4002" \
  "Canon: the simulated camera (--simulated)" "Nikon: the simulated camera (--simulated)" "path=" "canon=" "$sim_link"
out=$(cd "$home/Pictures/Vendrasko" && ls)
[ "$out" = Type0021.md3 ] || fail "with the simulated module chosen the folder holds: $out"
choose "forced real" "--real" "Canon: the real camera library (--real)" "Nikon: the real camera module (--real)" \
  "path=$real_dir" "$real_link"
reset_home
mkdir -p "$home/Pictures/Vendrasko"
echo mine >"$home/Pictures/Vendrasko/Type0021.md3"
choose "a user's own module under the simulated one's name" "--real" "$real_link" "module Type0021.md3"
out=$(cd "$home" && "$root/usr/bin/vendrasko" --port-canon 2>&1) && fail "a port option without its port was taken"
[ "$out" = "--port-canon needs a port, such as ptpip:192.168.1.20" ] || fail "a port option without its port: $out"

if [ "$failures" -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "the package installs and starts"
