#!/usr/bin/env bash
# Makes a minimal Debian root (debootstrap's minbase of the suite this machine runs, from the
# mirror its apt sources name) in DIR, once: a later call finds it made and prints its path.
# Needs root; without it, or without the mirror, it says why and exits 77.
set -euo pipefail
dir=${1:?usage: debian_root.sh DIR}
if [ -f "$dir/.glimo-root-done" ]; then echo "$dir"; exit 0; fi
if [ "$(id -u)" != 0 ]; then
  echo "a Debian root cannot be made without root (debootstrap and chroot need it)" >&2; exit 77
fi
command -v debootstrap >/dev/null || { echo "debootstrap is not installed" >&2; exit 77; }
. /etc/os-release
suite=${VERSION_CODENAME:?no VERSION_CODENAME in /etc/os-release}
# The first mirror of the main archive in the one-line or the deb822 sources.
mirror=$( { cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null || true; } |
  awk -v s="$suite" '$1 == "deb" && $3 == s { print $2; exit }')
if [ -z "$mirror" ]; then
  mirror=$( { cat /etc/apt/sources.list.d/*.sources 2>/dev/null || true; } |
    awk -v s="$suite" '/^URIs:/ { u = $2 } /^Suites:/ { for (i = 2; i <= NF; i++) if ($i == s) { print u; exit } }')
fi
[ -n "$mirror" ] || { echo "no mirror of $suite in the apt sources" >&2; exit 77; }
rm -rf "$dir" "$dir.partial"
mkdir -p "$(dirname "$dir")"
echo "Making a minimal $suite root in $dir from $mirror (once)" >&2
if ! debootstrap --variant=minbase "$suite" "$dir.partial" "$mirror" >"$dir.log" 2>&1; then
  echo "debootstrap failed: see $dir.log" >&2; rm -rf "$dir.partial"; exit 77
fi
# The packages' dependencies come from the same mirror.
echo "deb $mirror $suite main" >"$dir.partial/etc/apt/sources.list"
mv "$dir.partial" "$dir"
touch "$dir/.glimo-root-done"
echo "$dir"
