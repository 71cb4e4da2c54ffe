#!/bin/sh
# Builds the libraries the Windows programs link statically (SDL2, libxmp, libpng, FFmpeg's
# encoders and muxers the video file uses) with MinGW-w64 from Debian's source packages, once:
# they are kept under DIR, per compiler version, and reused by every later build. zlib is
# Debian's own MinGW build (libz-mingw-w64-dev). The four build side by side. Needs a deb-src
# line for apt-get source (the Makefile sees to it).
#   windows/deps.sh DIR JOBS      -> DIR/mingw-<compiler version>/{include,lib}
set -eu
cache=$1
jobs=${2:-2}
here=$(cd "$(dirname "$0")" && pwd)
triple=x86_64-w64-mingw32
cc=$triple-gcc-posix
version=$($cc -dumpfullversion)
prefix=$cache/mingw-$version
# What FFmpeg is made of: a change here builds it again.
ffmpeg_features="--disable-everything --enable-encoder=ffv1,flac,gif --enable-muxer=matroska,gif \
--enable-protocol=file --enable-swscale --enable-swresample --disable-avdevice --disable-avfilter"
mkdir -p "$prefix"
done_all() {
  [ -f "$prefix/done-sdl2" ] && [ -f "$prefix/done-libxmp" ] && [ -f "$prefix/done-libpng" ] &&
    [ "$(cat "$prefix/done-ffmpeg" 2>/dev/null)" = "$ffmpeg_features" ]
}
# Each library's source package and version, for the zip's list of sources.
record_source() {
  echo "$1 $(dpkg-parsechangelog -l "$2/debian/changelog" -S Version)" >"$prefix/source-$1.txt"
}
done_all && exit 0

# One builder at a time per cache (worktrees and CI may share it).
exec 9>"$prefix/.lock"
flock 9
done_all && exit 0
work=$(mktemp -d "$cache/build.XXXXXX")
trap 'rm -rf "$work"' EXIT
# Each builder gets a share of the jobs; FFmpeg and SDL2 take the longest.
half=$(( jobs / 2 > 0 ? jobs / 2 : 1 ))

# apt-get source PACKAGE into its own folder of $work; prints the source tree.
fetch() {
  mkdir -p "$work/$1"
  (cd "$work/$1" && apt-get source -qq "$1" >/dev/null 2>&1) || { echo "apt-get source $1 failed" >&2; return 1; }
  find "$work/$1" -mindepth 1 -maxdepth 1 -type d | head -1
}

# The functions below run in a context where `set -e` does not hold: each step says || return 1.
# Runs a build step with its output in a log, which is shown when it fails.
logged() {
  log=$1; shift
  "$@" >>"$log" 2>&1 || { tail -40 "$log" >&2; return 1; }
}

build_sdl2() {
  src=$(fetch libsdl2) || return 1
  logged "$work/sdl2.log" cmake -S "$src" -B "$work/sdl2-build" -DCMAKE_TOOLCHAIN_FILE="$here/toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF || return 1
  logged "$work/sdl2.log" cmake --build "$work/sdl2-build" -j "$half" || return 1
  logged "$work/sdl2.log" cmake --install "$work/sdl2-build" || return 1
  cp "$src/LICENSE.txt" "$prefix/licence-SDL2.txt"
  record_source libsdl2 "$src" || return 1
  basename "$src" >"$prefix/done-sdl2"
}

build_libxmp() {
  src=$(fetch libxmp) || return 1
  (cd "$src" && logged "$work/xmp.log" ./configure --host=$triple CC=$cc --prefix="$prefix" --enable-static --disable-shared &&
    logged "$work/xmp.log" make -j 1 && logged "$work/xmp.log" make install) || return 1
  cp "$src/docs/COPYING.LIB" "$prefix/licence-libxmp.txt" 2>/dev/null || cp "$src/COPYING" "$prefix/licence-libxmp.txt"
  record_source libxmp "$src" || return 1
  basename "$src" >"$prefix/done-libxmp"
}

build_libpng() {
  src=$(fetch libpng1.6) || return 1
  (cd "$src" && logged "$work/png.log" ./configure --host=$triple CC=$cc --prefix="$prefix" --enable-static --disable-shared &&
    logged "$work/png.log" make -j 1 && logged "$work/png.log" make install) || return 1
  cp "$src/LICENSE" "$prefix/licence-libpng.txt"
  cp /usr/share/doc/libz-mingw-w64-dev/copyright "$prefix/licence-zlib.txt"
  record_source libpng1.6 "$src" || return 1
  basename "$src" >"$prefix/done-libpng"
}

build_ffmpeg() {
  src=$(fetch ffmpeg) || return 1
  # pkg-config sees only the libraries made here, never the build machine's own.
  # shellcheck disable=SC2086
  (cd "$src" && PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" logged "$work/ffmpeg.log" ./configure --prefix="$prefix" \
     --enable-cross-compile --arch=x86_64 --target-os=mingw32 --cross-prefix=$triple- --cc=$cc --cxx=$triple-g++-posix \
     --pkg-config=pkg-config --enable-static --disable-shared --disable-programs --disable-doc --disable-network \
     --disable-autodetect --disable-debug $ffmpeg_features &&
   logged "$work/ffmpeg.log" make -j "$half" && logged "$work/ffmpeg.log" make install) || return 1
  cp "$src/COPYING.LGPLv2.1" "$prefix/licence-FFmpeg.txt"
  record_source ffmpeg "$src" || return 1
  echo "$ffmpeg_features" >"$prefix/done-ffmpeg"
}

start=$(date +%s)
echo "windows deps: SDL2, libxmp, libpng and FFmpeg for Windows (once; a few minutes)"
pids=""
for lib in sdl2 libxmp libpng ffmpeg; do
  case $lib in
    ffmpeg) [ "$(cat "$prefix/done-ffmpeg" 2>/dev/null)" = "$ffmpeg_features" ] && continue ;;
    *) [ -f "$prefix/done-$lib" ] && continue ;;
  esac
  ( t=$(date +%s); build_$lib && echo "windows deps: $lib built in $(( $(date +%s) - t )) s" ) &
  pids="$pids $!"
done
failed=0
for pid in $pids; do wait "$pid" || failed=1; done
[ "$failed" = 0 ] || { echo "windows deps: a library failed to build" >&2; exit 1; }
echo "windows deps: built in $(( $(date +%s) - start )) s"
