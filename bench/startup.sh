#!/usr/bin/env bash
# Whole-program start-up: time from launching build/velmora to its main window being mapped
# (all 100 COM numbers are probed on the way), and the process's resident memory once shown.
# Runs under its own Xvfb with a settings folder of its own. Usage: bench/startup.sh [runs]
# The shown time includes polling the X server every 5 ms; on a busy machine read the CPU time too.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-10}
if [ -z "${VELMORA_IN_XVFB:-}" ]; then
  exec env VELMORA_IN_XVFB=1 xvfb-run -a -s "-screen 0 1920x1080x24" bash "$0" "$runs"
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_RUNTIME_DIR=$scratch/runtime XDG_CONFIG_HOME=$scratch/config
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME"
chmod 700 "$XDG_RUNTIME_DIR"
for run in $(seq "$runs"); do
  start=$(date +%s%N)
  ./build/velmora &
  pid=$!
  for _ in $(seq 2000); do
    xwininfo -root -tree 2>/dev/null | grep -q 'Talvex电子' && break
    kill -0 "$pid" 2>/dev/null || { echo "velmora ended before its window was shown" >&2; exit 1; }
    sleep 0.005
  done
  shown=$(date +%s%N)
  cpu_ticks=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  sleep 0.3
  rss=$(awk '/VmRSS/ {print $2, $3}' "/proc/$pid/status")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  echo "run $run: window shown after $(( (shown - start) / 1000000 )) ms" \
    "(CPU $(( cpu_ticks * 1000 / $(getconf CLK_TCK) )) ms), resident $rss"
done
