#!/usr/bin/env bash
# apt-get source needs a deb-src entry for the suite the machine runs. When there is none, this
# adds one for the same archive the machine already installs from: its address is taken from the
# machine's own deb entries (deb822 .sources files or one-line lists).
set -euo pipefail
lists=(/etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources)
if grep -qsE '^(deb-src|Types:.*deb-src)' "${lists[@]}"; then exit 0; fi
if [ "$(id -u)" != 0 ]; then echo "No deb-src line for apt-get source: add one as root" >&2; exit 1; fi
. /etc/os-release
suite=$VERSION_CODENAME
uri=$(awk -v suite="$suite" 'BEGIN { RS = "" }
  /(^|\n)Types:[^\n]*deb/ && match($0, /(^|\n)Suites:[^\n]*/) {
    suites = substr($0, RSTART, RLENGTH); n = split(suites, w, /[ \t\n]+/)
    for (i = 1; i <= n; i++) if (w[i] == suite && match($0, /URIs:[ \t]*[^ \t\n]+/)) {
      u = substr($0, RSTART, RLENGTH); sub(/URIs:[ \t]*/, "", u); print u; exit
    }
  }' /etc/apt/sources.list.d/*.sources 2>/dev/null || true)
if [ -z "$uri" ]; then
  uri=$(awk -v suite="$suite" '$1 == "deb" { for (i = 2; i < NF; i++) if ($i ~ /^[a-z]+:\/\// && $(i + 1) == suite) { print $i; exit } }' \
    /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null || true)
fi
if [ -z "$uri" ]; then echo "No deb entry for $suite to take the archive's address from" >&2; exit 1; fi
echo "Adding a deb-src entry for $suite"
printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
  "$uri" "$suite" >/etc/apt/sources.list.d/glimo-deb-src.sources
apt-get update -qq
