#!/usr/bin/env bash
# Measures the CPU the program uses while it shows the live show: the program runs in real time
# for SECONDS (default 60) in a window under a private Xvfb (software GL, as on a machine without
# a graphics card), then user + system time of its process is read from /proc and given as a
# percentage of one core. Extra arguments go to the program (e.g. --video=terminal).
#   tools/measure_cpu.sh [BINARY [SECONDS [ARG...]]]
set -euo pipefail
bin=${1:-build/glimo}; secs=${2:-60}; shift $(( $# > 2 ? 2 : $# )) || true
tune=$(dirname "$bin")/Dorp.mod
command -v Xvfb >/dev/null || { echo "measure_cpu: Xvfb is needed (apt-get install xvfb)" >&2; exit 1; }
display=:$(( 90 + RANDOM % 100 ))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 & xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
sleep 1
DISPLAY=$display SDL_AUDIODRIVER=dummy "$bin" "$@" "$tune" >/dev/null 2>&1 </dev/null & pid=$!
sleep "$secs"
read -r -a stat < "/proc/$pid/stat"
ticks=$(( stat[13] + stat[14] )); hz=$(getconf CLK_TCK)
kill -INT "$pid"; wait "$pid" 2>/dev/null || true
awk -v t="$ticks" -v hz="$hz" -v s="$secs" 'BEGIN { printf "%.2f %% of one core (%.2f s of CPU in %d s)\n", 100*t/hz/s, t/hz, s }'
