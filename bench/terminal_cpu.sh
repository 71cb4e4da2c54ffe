#!/usr/bin/env bash
# terminal_cpu.sh [BINARY] [SECONDS] [COLUMNS] [ROWS]: the processor time of a real-time run of the
# show drawn in a tmux terminal of that size (default 60 s, 160 x 50), as a share of one core,
# beside the same run without a picture. Reads utime + stime of the process from /proc/PID/stat.
set -euo pipefail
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
    "COLORTERM=truecolor exec '$bin' --video=$video '$tune' 2>/dev/null"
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
