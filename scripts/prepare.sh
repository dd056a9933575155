# Shared by ./run and ./test, which source it from the top of the tree.

# install_packages SECTION...: installs what is missing of those sections of packages.txt.
install_packages() {
  local section package missing=() as_root=()
  for section in "$@"; do
    for package in $(sed -n "/^\[$section\]/,/^\$/{/^[a-z]/p}" scripts/packages.txt); do
      dpkg-query -W -f '${Status}\n' "$package" 2>/dev/null | grep -q 'ok installed' ||
        missing+=("$package")
    done
  done
  [ ${#missing[@]} -gt 0 ] || return 0

  echo "Installing ${missing[*]}"
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# build PRESET [TARGET...]: builds those targets, or everything.
build() {
  local preset=$1
  shift
  cmake --preset "$preset" --log-level=WARNING >/dev/null
  cmake --build --preset "$preset" ${1:+--target "$@"}
}
