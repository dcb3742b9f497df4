#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing the tool need.
# Asks apt (and so the network) only when one of them is missing: once everything is installed,
# it returns at once, offline and without root.
#   --fuzz    also the fuzzing tool chain of scripts/fuzz.sh (clang, its libFuzzer and sanitizer
#             runtimes, the symbolizer for readable reports)
#   --check   install nothing: name each package that is missing and fail if there is one.
# Each name is a real package, never a virtual one that another package provides: dpkg keeps
# no record of a virtual name, so it would look missing for ever.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libqt6opengl6-dev
  libgl-dev libglu1-mesa-dev libgl1-mesa-dri libxkbcommon-dev
  libxlsxwriter-dev zlib1g-dev
  fonts-noto-cjk fonts-arphic-ukai fonts-arphic-uming
  # Metric twin of Calibri: other spreadsheet programs place the recordings' charts by it.
  fonts-crosextra-carlito
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-utils
  # A window manager that frames windows, for the test of where the window's frame opens.
  openbox
  python3 python3-openpyxl
)
fuzz_packages=(clang-14 libclang-rt-14-dev llvm-14)

check=
for arg in "$@"; do
  case $arg in
    --fuzz) packages+=("${fuzz_packages[@]}") ;;
    --check) check=1 ;;
    *) echo "install-deps.sh: unknown option $arg" >&2; exit 2 ;;
  esac
done

# One dpkg-query for all of them; it says nothing of a name it does not know.
declare -A installed=()
while read -r state name; do
  if [ "$state" = ii ]; then installed[$name]=1; fi
done < <(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' "${packages[@]}" 2>/dev/null)
missing=()
for p in "${packages[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done

if [ -n "$check" ]; then
  for p in "${missing[@]}"; do
    echo "not installed: $p" >&2
  done
  exit $(( ${#missing[@]} > 0 ))
fi

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "install-deps.sh: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
apt_opts=(-o DPkg::Lock::Timeout=900 -o Acquire::Retries=3)
apt-get "${apt_opts[@]}" update
apt-get "${apt_opts[@]}" install -y --no-install-recommends "${missing[@]}"
