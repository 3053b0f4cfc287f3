#!/usr/bin/env bash
# Builds the Debian package of a built tree with CPack and prints the package's path.
#
#   build-package.sh BUILD_DIR
set -euo pipefail
build=$(realpath "${1:?usage: $0 BUILD_DIR}")
log=$(cd "$build" && cpack -G DEB 2>&1) || {
    printf '%s\n' "$log" >&2
    exit 1
}
package=$(printf '%s\n' "$log" | sed -n 's/^CPack: - package: \(.*\) generated\.$/\1/p')
if [ -z "$package" ] || [ ! -f "$package" ]; then
    printf '%s\n' "$log" >&2
    echo "$0: CPack named no package" >&2
    exit 1
fi
echo "$package"
