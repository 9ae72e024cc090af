#!/bin/sh
# Starts Vendrasko in the user's picture folder (a Vendrasko folder under the XDG pictures
# directory, made if missing), where the pictures and movies it takes are written and where it
# finds the Nikon module chosen for it. Options (before any of the program's own): --simulated,
# --real, --port-canon PORT, --port-nikon PORT (see choose-cameras.sh).
set -eu

program_dir=$(readlink -f "$(dirname "$(readlink -f "$0")")/../lib/vendrasko")

# The XDG pictures directory: xdg-user-dir's answer, else the user-dirs.dirs entry, else
# ~/Pictures. A directory set to the home folder itself counts as not set, as xdg-user-dir
# answers the home folder when nothing is set.
pictures_dir() {
  dir=
  if command -v xdg-user-dir >/dev/null 2>&1; then
    dir=$(xdg-user-dir PICTURES 2>/dev/null || true)
  else
    dirs_file=${XDG_CONFIG_HOME:-$HOME/.config}/user-dirs.dirs
    if [ -f "$dirs_file" ]; then
      # XDG_PICTURES_DIR="$HOME/Pictures" or an absolute path, in double quotes.
      dir=$(sed -n 's/^XDG_PICTURES_DIR="\(.*\)"$/\1/p' "$dirs_file" | tail -n 1)
      case $dir in
        '$HOME'*) dir=$HOME${dir#\$HOME} ;;
        /*) ;;
        *) dir= ;;
      esac
    fi
  fi
  case $dir in
    "" | "$HOME" | "$HOME/") echo "$HOME/Pictures" ;;
    *) echo "$dir" ;;
  esac
}

work_dir=$(pictures_dir)/Vendrasko
mkdir -p "$work_dir"
cd "$work_dir"

# The real-camera libraries where libgphoto2 finds a body of their brand (or a port is named),
# else the simulated ones; the Nikon module as a link in the picture folder.
find_cameras=$program_dir/vendrasko-find-cameras
real_canon_dir=$program_dir/real
sim_module=$program_dir/Type0021.md3
real_module=$program_dir/real/VendraskoNikon.md3
own_links='*/lib/vendrasko/*.md3'
. "$program_dir/choose-cameras.sh"

exec "$program_dir/vendrasko" "$@"
