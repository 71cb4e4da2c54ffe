#!/usr/bin/env bash
# Measures the CPU the program uses while it shows the live show: the program runs in real time
# in a window under a private Xvfb (software GL, as on a machine without a graphics card); after
# SETTLE seconds (default 2: start-up, the window opening) the user + system time of its process
# and of the X server are read from /proc, and again SECONDS later (default 60). Both are given as
# a percentage of one core. Extra arguments go to the program (e.g. --integer-scale); the
# environment too (e.g. SDL_RENDER_DRIVER=opengl keeps SDL's OpenGL renderer, software or not).
#   tools/measure_cpu.sh [BINARY [SECONDS [ARG...]]]
set -euo pipefail
bin=${1:-build/glimo}; secs=${2:-60}; shift $(( $# > 2 ? 2 : $# )) || true
settle=${SETTLE:-2}
tune=$(dirname "$bin")/Dorp.mod
command -v Xvfb >/dev/null || { echo "measure_cpu: Xvfb is needed (apt-get install xvfb)" >&2; exit 1; }
# The server picks a free display and writes its number to the pipe once it accepts clients.
exec {fd}< <(Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp 2>/dev/null & echo "pid $!"; wait)
read -r -u "$fd" _ xvfb
read -r -u "$fd" display
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
DISPLAY=:$display SDL_AUDIODRIVER=dummy "$bin" "$@" "$tune" >/dev/null 2>&1 </dev/null & pid=$!
# Clock ticks of user + system time of a process.
cpu_ticks() { local stat; read -r -a stat < "/proc/$1/stat" && echo $(( stat[13] + stat[14] )); }
sleep "$settle"
p0=$(cpu_ticks "$pid"); x0=$(cpu_ticks "$xvfb")
sleep "$secs"
p1=$(cpu_ticks "$pid") || { echo "measure_cpu: the program ended before the measurement did" >&2; exit 1; }
x1=$(cpu_ticks "$xvfb")
kill -INT "$pid"; wait "$pid" 2>/dev/null || true
awk -v p=$(( p1 - p0 )) -v x=$(( x1 - x0 )) -v hz="$(getconf CLK_TCK)" -v s="$secs" 'BEGIN {
  printf "%.2f %% of one core (%.2f s of CPU in %d s); the X server %.2f %%\n", 100*p/hz/s, p/hz, s, 100*x/hz/s }'
