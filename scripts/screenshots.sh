#!/usr/bin/env bash
# Builds the tool and saves one picture of the main window per page into docs/screenshots/,
# under Xvfb, with a settings folder of its own (the user's settings are not touched).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh build >/dev/null
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_RUNTIME_DIR=$scratch/runtime XDG_CONFIG_HOME=$scratch/config
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME"
chmod 700 "$XDG_RUNTIME_DIR"
xvfb-run -a -s "-screen 0 1920x1080x24" ./build/tools/screenshots/velmora-screenshots docs/screenshots
