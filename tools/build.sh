#!/usr/bin/env bash
# Builds targets of the default preset (all of them when none is named) with a short progress:
# on a terminal one line that counts up and is cleared at the end, elsewhere nothing but what
# the compiler says. make's own lines (directories entered, targets already up to date) are
# dropped; warnings and errors come through whole, and a failed build fails this.
#   tools/build.sh JOBS [TARGET]...
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$1
shift
targets=()
for t in "$@"; do targets+=(--target "$t"); done
# A configured tree configures itself again when a CMake file changes.
[ -f build/CMakeCache.txt ] || cmake --preset default >/dev/null
tty=0
[ -t 1 ] && tty=1
start=$(date +%s)
steps=$(mktemp)
trap 'rm -f "$steps"' EXIT
set +e
cmake --build --preset default -j "$jobs" "${targets[@]}" -- --no-print-directory 2>&1 |
  awk -v tty="$tty" -v steps_file="$steps" '
    function clear() { if (shown) { printf "\r\033[K"; shown = 0 } }
    /^\[ *[0-9]+%\] Built target / { next }
    /^\[ *[0-9]+%\] / {
      steps++
      if (tty) {
        line = $0
        sub(/ CXX (object|shared module|static library|executable)/, "", line)
        sub(/CMakeFiles\/[^ ]*\.dir\//, "", line)
        printf "\r\033[K%.*s", 100, line
        fflush()
        shown = 1
      }
      next
    }
    /^Consolidate compiler generated dependencies/ { next }
    /^gmake(\[[0-9]+\])?: Nothing to be done/ { next }
    { clear(); print; fflush() }
    END {
      clear()
      print steps + 0 > steps_file
    }'
status=${PIPESTATUS[0]}
if [ "$status" = 0 ] && [ "$(cat "$steps")" != 0 ]; then echo "built in $(( $(date +%s) - start )) s"; fi
exit "$status"
