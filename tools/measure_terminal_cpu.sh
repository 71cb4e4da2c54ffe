#!/usr/bin/env bash
# Measures the CPU the program uses while it draws the live show in a terminal: the program runs
# in real time for SECONDS (default 60) in a tmux terminal of COLUMNS x ROWS (default 160 x 50),
# beside the same run without a picture, and user + system time of each process is read from
# /proc and given as a percentage of one core.
#   tools/measure_terminal_cpu.sh [BINARY [SECONDS [COLUMNS [ROWS]]]]
set -euo pipefail
command -v tmux >/dev/null || { echo "measure_terminal_cpu: tmux is needed (apt-get install tmux)" >&2; exit 1; }
bin=$(realpath "${1:-build/glimo}")
secs=${2:-60}
cols=${3:-160}
rows=${4:-50}
tune=$(dirname "$bin")/Dorp.mod
tick=$(getconf CLK_TCK)

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

declare -A pid
for video in terminal none; do
  session=glimo-cpu-$video-$$
  # TERM as tmux gives it; 24-bit colour as most terminals have it today.
  tmux new-session -d -s "$session" -x "$cols" -y "$rows" \
    "COLORTERM=truecolor SDL_AUDIODRIVER=dummy exec '$bin' --video=$video '$tune' 2>/dev/null"
  pid[$video]=$(tmux list-panes -t "$session" -F '#{pane_pid}')
done
declare -A start
for video in terminal none; do start[$video]=$(cpu_ticks "${pid[$video]}"); done
sleep "$secs"
for video in terminal none; do
  used=$(( $(cpu_ticks "${pid[$video]}") - start[$video] ))
  awk -v u="$used" -v t="$tick" -v s="$secs" -v v="$video" -v c="$cols" -v r="$rows" \
    'BEGIN { printf "--video=%-8s %dx%d: %.2f s of processor time in %d s: %.1f %% of one core\n", v, c, r, u / t, s, 100 * u / t / s }'
  tmux kill-session -t "glimo-cpu-$video-$$"
done
