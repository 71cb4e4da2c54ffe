#!/usr/bin/env bash
# Each layer includes only itself and what lies below it: pc <- add2, modkit <- show; pc <- host;
# the gallery is a program on the library, as the show is: program.h describes it to the run
# (app/) and its main.cpp starts it there, as app/main.cpp starts the show. The host's parts (host/sdl,
# host/terminal, host/files, host/ffmpeg) each include only themselves, the host's shared
# headers (host/*.h) and pc, never another part; the shared headers include no part. app/
# wires the layers together and may include any of them; the page (web/) and the libretro core
# (libretro/) stand on app/ and the gallery too.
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
parts=""
for part in host/*/; do
  part=${part%/}
  allowed[$part]="$part host pc"
  parts="$parts $part"
done
# Above them all, the programs that wire them together: the run (app/), and beside each other
# the page (web/) and the libretro core (libretro/), which start the show and the gallery
# through the run; nothing below includes them, nor either of them the other.
allowed[app]="app show add2 modkit pc host$parts"
for frontend in web libretro; do
  [ -d "$frontend" ] && allowed[$frontend]="$frontend app gallery show add2 modkit pc host$parts"
done
status=0
for layer in "${!allowed[@]}"; do
  while IFS= read -r hit; do
    file=${hit%%:*}
    # The folder of what is included: pc for "pc/vga.h", <glimo/pc/vga.h> and, from a layer's
    # folder, "../pc/vga.h"; host/sdl for "host/sdl/window.h". A header beside the file
    # ("vga.h") is of the file's own layer.
    included=$(sed -n -e 's/.*#include <glimo\/\(.*\)\/[^/]*>.*/\1/p' \
                      -e 's/.*#include "\(\.\.\/\)\{0,1\}\(.*\)\/[^/]*".*/\2/p' <<<"${hit#*:}")
    [ -n "$included" ] || continue
    [ "$layer" = gallery ] && [[ "${file##*/}" =~ ^(main\.cpp|program\.h)$ ]] && [ "$included" = app ] && continue
    if ! grep -qxF -- "$included" <(tr ' ' '\n' <<<"${allowed[$layer]}"); then
      echo "$file includes $included/, which $layer/ may not: ${hit#*:}"
      status=1
    fi
  done < <(find "$layer" -maxdepth 1 -type f \( -name '*.h' -o -name '*.cpp' \) -exec grep -Hn -e '#include "' -e '#include <glimo/' {} + |
           sed 's/:[0-9]*:/:/')
done
[ "$status" = 0 ] && echo "every layer includes only itself and what lies below it"
exit "$status"
