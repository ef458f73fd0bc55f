# Sourced by the build scripts: installs the Debian packages that are missing, and nothing else.
tb_ensure_packages() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# What building and testing needs (clang and its run-time libraries for the fuzz targets).
TB_BUILD_PACKAGES=(g++ make cmake libgtest-dev libgmock-dev qt6-base-dev libgl-dev libxkbcommon-dev
                   fonts-dejavu-core fonts-liberation2 xvfb xauth libsqlite3-dev clang libclang-rt-dev
                   qt6-svg-dev dpkg-dev desktop-file-utils poppler-utils qt6-charts-dev libqt6opengl6-dev clang-format)

# A private runtime folder keeps Qt quiet in tests and under Xvfb.
tb_runtime_dir() {
  if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -d "$XDG_RUNTIME_DIR" ] || [ ! -w "$XDG_RUNTIME_DIR" ]; then
    XDG_RUNTIME_DIR=$(mktemp -d /tmp/tallybrook-runtime.XXXXXX)
    chmod 700 "$XDG_RUNTIME_DIR"
    export XDG_RUNTIME_DIR
  fi
}
