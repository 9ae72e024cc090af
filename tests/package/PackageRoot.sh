# Sourced by the package tests: the Debian package made from the build tree (nothing is built)
# and unpacked with dpkg -x, and a scratch user to start the installed launcher as.
#   unpack_package BUILD_DIR CPACK SCRATCH: sets `root` to the unpacked tree, under SCRATCH; ends
#     the test when no single package is made
#   become_scratch_user HOME: HOME made and taken, its picture folder set in user-dirs.dirs to
#     ~/Bilder, and the simulators' own variables unset (the cameras a user gets)
unpack_package() {
  local build=$1 cpack=$2 scratch=$3
  # Without the Depends field, which dpkg-shlibdeps takes most of the packaging time to work out
  # from the system's package database: dpkg -x does not read it.
  "$cpack" --config "$build/CPackConfig.cmake" -B "$scratch/package" -D CPACK_DEBIAN_PACKAGE_SHLIBDEPS=OFF \
    >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log"; exit 1; }
  local debs=("$scratch"/package/*.deb)
  [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: no single package made"; exit 1; }
  root=$scratch/root
  dpkg -x "${debs[0]}" "$root"
}

become_scratch_user() {
  mkdir -p "$1/.config"
  echo 'XDG_PICTURES_DIR="$HOME/Bilder"' >"$1/.config/user-dirs.dirs"
  local name
  while read -r name; do unset "$name"; done < <(env | sed -n 's/^\(VENDRASKO_[A-Z0-9_]*\)=.*/\1/p')
  unset XDG_CONFIG_HOME
  export HOME=$1
}
