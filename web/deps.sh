#!/bin/sh
# Builds the two libraries the page links, SDL2 and libxmp, for WebAssembly from Debian's source
# packages, once: they are kept under DIR (per emscripten version) and reused by every later
# build. Needs emscripten and a deb-src line for apt-get source (the Makefile sees to both).
#   web/deps.sh DIR JOBS      -> DIR/<emscripten version>/{include,lib}
set -eu
cache=$1
jobs=${2:-2}
export NODE_PATH=/usr/share/nodejs  # emscripten's own JS tools look for acorn there
version=$(emcc -dumpversion)
prefix=$cache/emscripten-$version
mkdir -p "$prefix"
[ -f "$prefix/done-sdl2" ] && [ -f "$prefix/done-libxmp" ] && exit 0

# One builder at a time per cache (worktrees and CI may share it).
exec 9>"$prefix/.lock"
flock 9
work=$(mktemp -d "$cache/build.XXXXXX")
trap 'rm -rf "$work"' EXIT

if [ ! -f "$prefix/done-sdl2" ]; then
  echo "web deps: SDL2 for WebAssembly (once; a few minutes)"
  start=$(date +%s)
  (cd "$work" && apt-get source -qq libsdl2 >/dev/null 2>&1)
  src=$(find "$work" -maxdepth 1 -type d -name 'libsdl2-*' | head -1)
  emcmake cmake -S "$src" -B "$work/sdl2-build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF >"$work/sdl2-configure.log" 2>&1 ||
    { tail -40 "$work/sdl2-configure.log"; exit 1; }
  cmake --build "$work/sdl2-build" -j "$jobs" >"$work/sdl2-build.log" 2>&1 || { tail -40 "$work/sdl2-build.log"; exit 1; }
  cmake --install "$work/sdl2-build" >/dev/null
  basename "$src" >"$prefix/done-sdl2"
  echo "web deps: SDL2 built in $(( $(date +%s) - start )) s"
fi

if [ ! -f "$prefix/done-libxmp" ]; then
  echo "web deps: libxmp for WebAssembly (once)"
  start=$(date +%s)
  (cd "$work" && apt-get source -qq libxmp >/dev/null 2>&1)
  src=$(find "$work" -maxdepth 1 -type d -name 'libxmp-*' | head -1)
  (cd "$src" && emconfigure ./configure --host=wasm32-unknown-emscripten --prefix="$prefix" \
     --enable-static --disable-shared >"$work/xmp-configure.log" 2>&1) || { tail -40 "$work/xmp-configure.log"; exit 1; }
  (cd "$src" && emmake make -j "$jobs" >"$work/xmp-build.log" 2>&1 && emmake make install >/dev/null 2>&1) ||
    { tail -40 "$work/xmp-build.log"; exit 1; }
  basename "$src" >"$prefix/done-libxmp"
  echo "web deps: libxmp built in $(( $(date +%s) - start )) s"
fi
