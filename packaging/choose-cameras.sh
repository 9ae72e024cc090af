# Chooses, brand by brand, the real-camera library (libgphoto2) or the simulated one, says which
# and why on standard output, and sets up the choice for the program about to start in the current
# folder. Sourced by the installed launcher and by scripts/run, with these set:
#   find_cameras    the vendrasko-find-cameras tool
#   real_canon_dir  the folder of the real Canon library (a libEDSDK.so); the program links the
#                   simulated one beside itself, so the real one comes first on the search path
#   sim_module      the simulated Nikon module, real_module the real one
#   own_links       a shell pattern that the targets of module links made earlier by us match
# It takes its options off the front of "$@" and leaves the rest for the program:
#   --simulated, --real           force the simulated or the real libraries for both brands
#   --port-canon PORT, --port-nikon PORT
#                                 a body on the network (or a simulated PTP body): the real
#                                 library of that brand, told the port

choice=auto
port_canon=${VENDRASKO_CANON_PORT:-}
port_nikon=${VENDRASKO_NIKON_PORT:-}
while [ $# -gt 0 ]; do
  case $1 in
    --simulated) choice=simulated ;;
    --real) choice=real ;;
    --port-canon | --port-nikon)
      if [ $# -lt 2 ] || [ -z "$2" ]; then
        echo "$1 needs a port, such as ptpip:192.168.1.20" >&2
        exit 2
      fi
      if [ "$1" = --port-canon ]; then port_canon=$2; else port_nikon=$2; fi
      shift ;;
    *) break ;;
  esac
  shift
done

# The bodies on USB, "brand<TAB>port<TAB>model" a line, found only when some brand is left to
# the search; what blocks a body the tool says itself on standard error.
found=
if [ "$choice" = auto ] && { [ -z "$port_canon" ] || [ -z "$port_nikon" ]; }; then
  if [ -x "$find_cameras" ]; then
    found=$("$find_cameras") || found=
  fi
fi

# decide BRAND TITLE PORT LIBRARY: sets `decision` (real or simulated) and `reason`.
decide() {
  brand=$1 title=$2 port=$3 library=$4
  body=$(printf '%s\n' "$found" | awk -F '\t' -v brand="$brand" '$1 == brand { print $3 " on " $2; exit }')
  if [ "$choice" = simulated ]; then
    decision=simulated reason="--simulated"
  elif [ ! -e "$library" ]; then
    decision=simulated reason="the real $title library is not there: $library"
  elif [ -n "$port" ]; then
    decision=real reason="the port $port"
  elif [ "$choice" = real ]; then
    decision=real reason="--real"
  elif [ -n "$body" ]; then
    decision=real reason="the $body"
  else
    decision=simulated reason="no $title body found on USB"
  fi
}

decide canon Canon "$port_canon" "$real_canon_dir/libEDSDK.so"
if [ "$decision" = real ]; then
  LD_LIBRARY_PATH=$real_canon_dir${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}
  export LD_LIBRARY_PATH
  [ -z "$port_canon" ] || export VENDRASKO_CANON_PORT="$port_canon"
  echo "Canon: the real camera library ($reason)"
else
  unset VENDRASKO_CANON_PORT
  echo "Canon: the simulated camera ($reason)"
fi

# The program takes the first *.md3 of its folder by name, so the folder holds a link to the chosen
# module and none to the other. A link we made earlier that leads nowhere now is made anew; anything
# else under a module's name is the user's own and stays as it is.
remove_own_link() {
  if [ -L "$1" ]; then
    case $(readlink "$1") in
      $own_links) rm -f "$1" ;;
    esac
  fi
}
link_module() {
  name=$(basename "$1")
  [ -e "$name" ] || remove_own_link "$name"
  [ -L "$name" ] || [ -e "$name" ] || ln -s "$(readlink -f "$1")" "$name"
}

decide nikon Nikon "$port_nikon" "$real_module"
if [ "$decision" = real ]; then
  [ -z "$port_nikon" ] || export VENDRASKO_NIKON_PORT="$port_nikon"
  remove_own_link "$(basename "$sim_module")"
  link_module "$real_module"
  echo "Nikon: the real camera module ($reason)"
else
  unset VENDRASKO_NIKON_PORT
  remove_own_link "$(basename "$real_module")"
  link_module "$sim_module"
  echo "Nikon: the simulated camera ($reason)"
fi
