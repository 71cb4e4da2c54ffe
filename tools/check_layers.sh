#!/usr/bin/env bash
# Each layer includes only itself and what lies below it: pc <- add2, modkit <- show; pc <- host;
# the gallery is a program on the library, as the show is.
# app/ and web/ wire the layers together and may include any of them.
#   tools/check_layers.sh [SOURCE_DIR]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
declare -A allowed=(
  [pc]="pc"
  [add2]="add2 pc"
  [modkit]="modkit pc"
  [show]="show add2 modkit pc"
  [gallery]="gallery add2 pc"
  [host]="host pc"
)
status=0
for layer in "${!allowed[@]}"; do
  while IFS= read -r hit; do
    file=${hit%%:*}
    included=$(sed -n 's/.*#include "\([^"/]*\)\/.*/\1/p' <<<"${hit#*:}")
    [ -n "$included" ] || continue
    if ! grep -qw -- "$included" <<<"${allowed[$layer]}"; then
      echo "$file includes $included/, above $layer/: ${hit#*:}"
      status=1
    fi
  done < <(grep -rn '#include "' "$layer" --include='*.h' --include='*.cpp' | sed 's/:[0-9]*:/:/')
done
[ "$status" = 0 ] && echo "every layer includes only itself and what lies below it"
exit "$status"
