#!/bin/sh
# The Windows programs in a zip: glimo.exe, glimo-gallery.exe, their data files, the README and
# the licences of what is linked into them, in one folder named as the zip.
#   windows/zip.sh BUILD DEPS OUT.zip
set -eu
build=$1
deps=$2
out=$3
name=$(basename "$out" .zip)
stage=$build/$name
rm -rf "$stage" && mkdir -p "$stage/licences" "$(dirname "$out")"
cp "$build/glimo.exe" "$build/glimo-gallery.exe" "$build/data/Dorp.mod" "$build/data/sunset.pal" \
  "$build/data/fresno.fnt" "$stage/"
cp README.md "$stage/README.md"
cp docs/windows.md "$stage/WINDOWS.md"
for f in LICENSE THIRD-PARTY.md; do [ -f "$f" ] && cp "$f" "$stage/$f"; done
cp "$deps"/licence-*.txt "$stage/licences/"
{
  echo "The libraries linked into glimo.exe and glimo-gallery.exe were built from these source"
  echo "packages of Debian $(cat /etc/debian_version 2>/dev/null) (apt-get source PACKAGE=VERSION), with windows/deps.sh"
  echo "of glimo's sources; zlib is Debian's libz-mingw-w64-dev $(dpkg-query -W -f '${Version}' libz-mingw-w64-dev)."
  echo
  cat "$deps"/source-*.txt
} >"$stage/licences/SOURCES.txt"
# The compiler's runtime (libstdc++, libgcc, winpthreads) and MinGW-w64's, linked in too.
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$stage/licences/licence-GCC-runtime.txt"
cp /usr/share/doc/mingw-w64-common/copyright "$stage/licences/licence-MinGW-w64.txt"
out=$(cd "$(dirname "$out")" && pwd)/$(basename "$out")
rm -f "$out"
(cd "$build" && zip -q -r -X "$out" "$name")
echo "$out: $(wc -c <"$out") bytes"
