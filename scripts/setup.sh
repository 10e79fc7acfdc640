# Sourced by test.sh, run.sh and the CI scripts: installs the Debian packages
# the build, the tests and the program need, when any is missing.
# Plain bash on purpose: it runs before make, CMake or a compiler exist.

DORVANT_PACKAGES=(
  g++ cmake ninja-build pkgconf
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev libxcb1-dev
  libgtest-dev
  fonts-dejavu-core
  xvfb xauth xdotool openbox x11-utils imagemagick
  xterm
  # The screen-reader test: a D-Bus session of its own and the AT-SPI bus.
  dbus at-spi2-core
  desktop-file-utils man-db
)

# Only for the fuzz targets (scripts/fuzz.sh): clang and its libFuzzer and
# sanitizer runtimes, which clang only recommends.
DORVANT_FUZZ_PACKAGES=(
  clang libclang-rt-14-dev
)

dorvant_missing_packages() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || printf '%s\n' "$p"
  done
}

# dorvant_install PACKAGE...: installs those of them that are missing.
dorvant_install() {
  local missing
  mapfile -t missing < <(dorvant_missing_packages "$@")
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local apt=(apt-get)
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      apt=(sudo apt-get)
    else
      echo "These packages are missing. As root, run:" >&2
      echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
      exit 1
    fi
  fi
  DEBIAN_FRONTEND=noninteractive "${apt[@]}" update
  DEBIAN_FRONTEND=noninteractive "${apt[@]}" install -y --no-install-recommends "${missing[@]}"
}

dorvant_setup() {
  dorvant_install "${DORVANT_PACKAGES[@]}"
}

dorvant_setup_fuzz() {
  dorvant_install "${DORVANT_PACKAGES[@]}" "${DORVANT_FUZZ_PACKAGES[@]}"
}
