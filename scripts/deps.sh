# Installs the Debian packages Orbivo needs to build, run and test, when any is missing.
# Sourced by scripts/run and scripts/test; runs unattended.
orbivo_packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-multimedia-dev qt6-svg-dev
                 qt6-5compat-dev libgl-dev qt6-qpa-plugins
                 libxrandr-dev qt6-translations-l10n xdg-utils libzip-dev
                 qt6-charts-dev libqt6opengl6-dev libqt6sql6-sqlite libqt6sql6-psql postgresql)

ensure_packages() {
  local missing=() p
  for p in "${orbivo_packages[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  # Another apt (an unattended upgrade, a second terminal) may hold the lock: wait for it.
  local wait=(-o DPkg::Lock::Timeout=600)
  $sudo apt-get "${wait[@]}" update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get "${wait[@]}" install -y -q --no-install-recommends "${missing[@]}"
}

orbivo_build() {
  local root=$1
  cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$root/build" -j "$(nproc)"
}
