# Installs the Debian packages the build needs, or says how. Sourced by the other scripts.
orbitscope_packages=(
  g++ cmake make pkg-config clang-format
  libgtest-dev libbenchmark-dev libpng-dev zlib1g-dev libssl-dev libzip-dev
  libboost-dev libmpfr-dev qt6-base-dev libqcustomplot-dev libqcustomplot2.1-qt6
  fonts-dejavu-core qt6-translations-l10n
  python3 python3-dev pybind11-dev python3-numpy python3-pytest python3-dask python3-distributed
  python3-mpmath
)

orbitscope_install_missing() {
  local missing=()
  for package in "${orbitscope_packages[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
  else
    echo "Missing Debian packages. Install them with:" >&2
    echo "  sudo apt-get install ${missing[*]}" >&2
    return 1
  fi
}
