#!/bin/sh
# Builds libxmp from Debian's source package with clang and the fuzz target's instrumentation
# (libFuzzer's coverage counters, AddressSanitizer, UndefinedBehaviorSanitizer), so that the
# fuzzer sees inside the loader it drives. Built once and kept under DIR per clang version; a
# later run with the same flags reuses it. Needs clang and dpkg-dev (the Makefile sees to both);
# adds a deb-src line for apt-get source when there is none. Prints the prefix it installed to.
#   tests/fuzz/libxmp.sh DIR JOBS      -> DIR/clang-<version>/{include,lib/libxmp.a}
set -eu
cache=$1
jobs=${2:-2}
version=$(clang -dumpversion)
prefix=$cache/clang-${version%%.*}
# A memory error inside libxmp ends the run as a find; undefined behaviour there (4.5.0 shifts
# negative values left in its loaders) is reported once a place and the run goes on.
flags="-O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined"
stamp=$prefix/done-libxmp
built() { [ -f "$stamp" ] && grep -qxF "flags: $flags" "$stamp"; }
mkdir -p "$prefix"
if built; then echo "$prefix"; exit 0; fi

# One builder at a time per cache (worktrees and CI may share it).
exec 9>"$prefix/.lock"
flock 9
if built; then echo "$prefix"; exit 0; fi
"$(dirname "$0")/../../web/deb-src.sh" >&2
work=$(mktemp -d "$cache/build.XXXXXX")
trap 'rm -rf "$work"' EXIT

echo "fuzz deps: libxmp with the fuzzer's instrumentation (once)" >&2
start=$(date +%s)
(cd "$work" && apt-get source -qq libxmp >/dev/null 2>&1) || { echo "apt-get source libxmp failed" >&2; exit 1; }
src=$(find "$work" -maxdepth 1 -type d -name 'libxmp-*' | head -1)
rm -rf "$prefix/include" "$prefix/lib"
(cd "$src" && CC=clang CFLAGS="$flags" LDFLAGS="-fsanitize=address,undefined" \
   ./configure --prefix="$prefix" --enable-static --disable-shared >"$work/configure.log" 2>&1) ||
  { tail -40 "$work/configure.log" >&2; exit 1; }
(cd "$src" && make -j "$jobs" >"$work/build.log" 2>&1 && make install >/dev/null 2>&1) ||
  { tail -40 "$work/build.log" >&2; exit 1; }
printf 'source: %s\nflags: %s\n' "$(basename "$src")" "$flags" >"$stamp"
echo "fuzz deps: libxmp built in $(( $(date +%s) - start )) s" >&2
echo "$prefix"
