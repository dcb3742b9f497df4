#!/usr/bin/env bash
# The tool and a peer serial terminal on the same stream at the same time:
# link_throughput_bench paced SECONDS PAGE, and CuteCom (Debian's cutecom) with its hex output on,
# reading its own module simulator (all five blocks, 100 frames/s). Prints the tool's figures and
# CuteCom's CPU and context switches over the same stretch.
#
#   bash bench/peer_terminal_side_by_side.sh [build dir] [seconds] [page]     (defaults: build 30 0)
#
# Needs cutecom, xdotool, Xvfb and a C compiler; installs nothing. CuteCom (Qt 5) closes a
# pseudo-terminal at once because the modem-line ioctls fail there: a small preloaded library
# answers them. The clicks on "Hex output" and "Open" are at the places CuteCom 0.51 puts them in
# a window with no window manager.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}; seconds=${2:-30}; page=${3:-0}
for tool in cutecom xdotool Xvfb cc; do
  command -v "$tool" >/dev/null || { echo "$tool is missing" >&2; exit 2; }
done
work=$(mktemp -d)
cleanup() { kill "${ccpid:-}" "${simpid:-}" "${xpid:-}" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT

cat > "$work/modem_lines.c" <<'C'
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdarg.h>
#include <sys/ioctl.h>
/* A pseudo-terminal has no modem lines: report them all off instead of failing. */
int ioctl(int fd, unsigned long request, ...)
{
    static int (*real)(int, unsigned long, ...);
    if (!real)
        real = dlsym(RTLD_NEXT, "ioctl");
    va_list args;
    va_start(args, request);
    void* arg = va_arg(args, void*);
    va_end(args);
    int rc = real(fd, request, arg);
    if (rc < 0 && (errno == ENOTTY || errno == EINVAL)
        && (request == TIOCMGET || request == TIOCMSET || request == TIOCMBIS || request == TIOCMBIC)) {
        if (request == TIOCMGET)
            *(int*)arg = 0;
        return 0;
    }
    return rc;
}
C
cc -shared -fPIC -O2 -o "$work/modem_lines.so" "$work/modem_lines.c" -ldl

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1920x1080x24 >/dev/null 2>&1 & xpid=$!
sleep 1
"$build/tools/module-sim/module-sim" --mask 5F > "$work/sim.out" 2>/dev/null & simpid=$!
sleep 0.5
pty=$(head -1 "$work/sim.out")
mkdir -p "$work/home/.config/CuteCom" "$work/runtime"
chmod 700 "$work/runtime"
cat > "$work/home/.config/CuteCom/CuteCom5.conf" <<CONF
[sessions]
1\\BaudRate=115200
1\\DataBits=8
1\\Device=$pty
1\\FlowControl=0
1\\OpenMode=3
1\\Parity=0
1\\StopBits=1
1\\name=Default
size=1
CONF
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/runtime" DISPLAY="$display" \
  LD_PRELOAD="$work/modem_lines.so" cutecom >/dev/null 2>&1 & ccpid=$!
sleep 3
DISPLAY="$display" xdotool mousemove 101 640 click 1   # Hex output
sleep 0.3
DISPLAY="$display" xdotool mousemove 50 42 click 1     # Open
sleep 3

ticks() { awk '{print $14 + $15}' "/proc/$ccpid/stat"; }
switches() { cat /proc/"$ccpid"/task/*/status | awk '/ctxt_switches/ {s += $2} END {print s}'; }
echo "load: $(uptime)"
t0=$(ticks); s0=$(switches); w0=$(date +%s.%N)
XDG_CONFIG_HOME="$work/tool" XDG_RUNTIME_DIR="$work/runtime" xvfb-run -a -s "-screen 0 1920x1080x24" \
  "$build/bench/link_throughput_bench" paced "$seconds" "$page" | grep -E "^CPU|frames lost|^by thread"
t1=$(ticks); s1=$(switches); w1=$(date +%s.%N)
awk -v t=$((t1 - t0)) -v s=$((s1 - s0)) -v w0="$w0" -v w1="$w1" -v hz="$(getconf CLK_TCK)" \
  'BEGIN { w = w1 - w0; printf "CuteCom: %.2f%% of one core, %.0f context switches/s over %.1f s\n", 100 * t / hz / w, s / w, w }'
