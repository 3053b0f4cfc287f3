#!/usr/bin/env bash
# Installs the Debian packages that are missing for the given purposes, each a list in
# scripts/packages/ (program, package, tests, bench). Safe to run again: with everything
# installed it does nothing. Works as root and through sudo.
#
#   install-packages.sh PURPOSE...
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
[ $# -gt 0 ] || { echo "usage: $0 PURPOSE... (the lists of $here/packages)" >&2; exit 2; }

wanted=()
for purpose in "$@"; do
    list=$here/packages/$purpose.txt
    [ -f "$list" ] || { echo "$0: no package list $list" >&2; exit 2; }
    mapfile -t -O "${#wanted[@]}" wanted < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' "$list" | grep .)
done
missing=()
for package in $(printf '%s\n' "${wanted[@]}" | sort -u); do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    as_root=()
elif command -v sudo >/dev/null; then
    as_root=(sudo)
else
    echo "Missing packages (${missing[*]}), and neither root nor sudo to install them." >&2
    exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
install() { "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"; }
# The package lists are fetched only when there are none or they no longer name what we need.
if ! compgen -G "/var/lib/apt/lists/*_Packages" >/dev/null || ! install; then
    "${as_root[@]}" apt-get update -q
    install
fi
