#!/bin/sh
# Starts Vendrasko in the user's picture folder (a Vendrasko folder under the XDG pictures
# directory, made if missing), where the pictures and movies it takes are written and where it
# finds the installed simulated Nikon module.
set -eu

program_dir=$(dirname "$(readlink -f "$0")")/../lib/vendrasko
module=Type0021.md3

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

# The simulated Nikon module, as a link to the installed one. A link that no longer leads to a
# module (the package was moved or reinstalled elsewhere) is made anew; anything else under that
# name is the user's own and stays as it is.
if [ ! -e "$module" ]; then
  if [ -L "$module" ]; then
    case $(readlink "$module") in
      */lib/vendrasko/"$module") rm -f "$module" ;;
    esac
  fi
  [ -L "$module" ] || ln -s "$(readlink -f "$program_dir/$module")" "$module"
fi

exec "$program_dir/vendrasko" "$@"
