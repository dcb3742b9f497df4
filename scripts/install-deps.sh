#!/usr/bin/env bash
# Installs every Debian package that building, running and testing the tool needs.
# Runs as root; safe to run again (apt-get skips what is already there).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6serialport6-dev qt6-serialport-dev libqt6opengl6-dev
  libgl-dev libglu1-mesa-dev libgl1-mesa-dri libxkbcommon-dev
  libxlsxwriter-dev zlib1g-dev
  fonts-noto-cjk fonts-arphic-ukai fonts-arphic-uming
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-utils
  python3 python3-openpyxl
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

export DEBIAN_FRONTEND=noninteractive
apt_opts=(-o DPkg::Lock::Timeout=900 -o Acquire::Retries=3)
apt-get "${apt_opts[@]}" update
apt-get "${apt_opts[@]}" install -y --no-install-recommends "${packages[@]}"
