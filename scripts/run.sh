#!/usr/bin/env bash
# Installs what the tool needs, builds it into build/ and starts it.
# --demo: also starts the module simulator and maps it as COM1, so live data shows without hardware.
set -euo pipefail
cd "$(dirname "$0")/.."
demo=0
args=()
for arg in "$@"; do
  if [ "$arg" = "--demo" ]; then demo=1; else args+=("$arg"); fi
done
bash scripts/install-deps.sh
bash scripts/build.sh build
if [ "$demo" = 0 ]; then
  exec ./build/velmora "${args[@]}"
fi

sim_out=$(mktemp)
./build/tools/module-sim/module-sim >"$sim_out" &
sim_pid=$!
trap 'kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true; rm -f "$sim_out"' EXIT
for _ in $(seq 50); do
  [ -s "$sim_out" ] && break
  sleep 0.1
done
sim_path=$(head -n 1 "$sim_out")
if [ -z "$sim_path" ]; then
  echo "run.sh: the module simulator did not start" >&2
  exit 1
fi
echo "Simulated module on $sim_path, mapped as COM1: pick COM1 and click 打开串口."
VELMORA_COM1=$sim_path ./build/velmora "${args[@]}"
