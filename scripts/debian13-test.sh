#!/usr/bin/env bash
# Runs `make test` on a fresh Debian 13 ("trixie"): makes a root file system of its own with
# mmdebstrap, with every package the tests need, copies the source tree into it, runs
# `make test` there as its root and removes the root file system again.
#
#   debian13-test.sh FOLDER [MAKE-ARGUMENT...]
#
# FOLDER holds the root file system while it lives (FOLDER/root) and is removed afterwards.
# The packages come from the mirrors the machine's own apt already uses (the archive's and the
# security archive's URIs), suites trixie, trixie-updates and trixie-security; no other host
# is asked. The tests run in a user, mount and PID namespace of their own whose root is that
# file system (pivot_root, not chroot: the kernel refuses new user namespaces, which the tests
# make, to a process in a chroot). Every mount lives in that namespace and ends with it, and
# every process in it ends when its first process does.
#
# As root it needs mmdebstrap; as an ordinary user also uidmap (newuidmap, newgidmap) and
# ranges of subordinate ids for the user in /etc/subuid and /etc/subgid, which adduser sets up.
# The exit status is make's.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_tree=$(cd "$here/.." && pwd)

# Inside the namespaces (through mmdebstrap's --unshare-helper), handed over as text, since the
# namespace's root may not reach this file: the source tree arrives as a tar stream on standard
# input; the mounts are made, the root is swapped and make runs; its status is left in the file.
inside() {
    local root=$1 status_file=$2 status=0
    shift 2
    # pivot_root lives in /usr/sbin, which an ordinary user's PATH leaves out.
    PATH=/usr/sbin:/usr/bin:/sbin:/bin
    mkdir "$root/src"
    tar -x -C "$root/src" --no-same-owner
    mount --make-rprivate /
    mount --rbind "$root" "$root"
    mount -t proc proc "$root/proc"
    mount --rbind /sys "$root/sys"
    mount --rbind /dev "$root/dev"
    mount -t tmpfs -o mode=755 tmpfs "$root/run"
    mkdir "$root/old-root"
    cd "$root"
    pivot_root . old-root
    umount -l /old-root
    rmdir /old-root
    cd /src
    # The namespace's first process waits for its own child alone; below a subreaper, the
    # processes the tests orphan are reaped as they end (a test that waits for one to be gone
    # would wait for ever on a zombie), and whatever is left running when make ends is ended.
    env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
        USER=root LOGNAME=root TERM="${TERM:-dumb}" LANG=C.UTF-8 TMPDIR=/tmp \
        python3 .ci/subreaper.py make test "$@" </dev/null || status=$?
    echo "$status" >"/$status_file"
}

[ $# -ge 1 ] || { echo "usage: $0 FOLDER [MAKE-ARGUMENT...]" >&2; exit 2; }
folder=$1
shift
command -v mmdebstrap >/dev/null || {
    echo "$0: mmdebstrap is missing (Debian package mmdebstrap)" >&2
    exit 1
}
if [ "$(id -u)" -ne 0 ]; then
    command -v newuidmap >/dev/null || {
        echo "$0: newuidmap is missing (Debian package uidmap)" >&2
        exit 1
    }
    user=$(id -un)
    grep -q "^$user:" /etc/subuid && grep -q "^$user:" /etc/subgid || {
        echo "$0: no subordinate ids for $user in /etc/subuid and /etc/subgid" >&2
        exit 1
    }
fi

# The archive's URI and the security archive's, as the machine's apt knows them.
repositories=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 'Created-By: Packages' |
    sort -u)
archive=$(awk '$2 !~ /-security$/ && $2 !~ /-(backports|proposed-updates)$/ { print $1; exit }' \
    <<<"$repositories")
security=$(awk '$2 ~ /-security$/ { print $1; exit }' <<<"$repositories")
[ -n "$archive" ] && [ -n "$security" ] || {
    echo "$0: the machine's apt names no Debian archive and security archive:" >&2
    echo "$repositories" >&2
    exit 1
}

packages=$(sed -e 's/#.*//' -e 's/[[:space:]]//g' \
    "$here/packages/program.txt" "$here/packages/package.txt" "$here/packages/tests.txt" |
    grep . | sort -u | paste -sd, -)

mkdir -p "$folder"
folder=$(cd "$folder" && pwd)
root=$folder/root
# An ordinary user's root file system is made and used by the root of a user namespace, an id
# of the user's subordinate range, which is "others" to the user's own files: it must reach
# FOLDER (every folder above it searchable by others) and write in it.
if [ "$(id -u)" -ne 0 ]; then
    chmod 0777 "$folder"
    mmdebstrap --unshare-helper test -w "$folder" 2>/dev/null || {
        echo "$0: $folder cannot be reached by the user namespace's root (a folder above it" \
            "is closed to others?); name another folder, e.g. DEBIAN13_FOLDER=/var/tmp/nubireka" >&2
        exit 1
    }
fi
status_file=make-status
# The root file system is removed however the run ends. Its files belong to ids of the user
# namespace, so they are removed from inside one.
remove_root() {
    if [ -e "$root" ]; then
        mmdebstrap --unshare-helper rm -rf "$root" || rm -rf "$root"
    fi
    rmdir "$folder" 2>/dev/null || true
}
# Each step runs as a job of its own process group, so that a signal reaches the whole step
# (mmdebstrap ends its own part first; inside the namespace, the end of its first process ends
# every other); the root is removed once the step has ended.
set -m
step=
signalled=
in_background() {
    "$@" &
    step=$!
    local status=0
    wait "$step" || status=$?
    while kill -0 "$step" 2>/dev/null; do wait "$step" || status=$?; done
    step=
    [ -z "$signalled" ] || exit 1
    return "$status"
}
for signal_name in INT TERM HUP; do
    trap 'signalled=1; [ -z "$step" ] || kill -'$signal_name' -- -"$step" 2>/dev/null' "$signal_name"
done
trap remove_root EXIT
[ ! -e "$root" ] || { echo "$0: $root exists already" >&2; exit 1; }

started=$SECONDS
in_background mmdebstrap --mode=unshare --variant=minbase --include="$packages" \
    --aptopt='APT::Install-Recommends "false"' trixie "$root" \
    "deb $archive trixie main" "deb $archive trixie-updates main" \
    "deb $security trixie-security main"
echo "Debian 13 root made: $((SECONDS - started)) s"

# The tracked files and the untracked ones not ignored, as they are in the working tree.
list_sources() {
    git -C "$source_tree" ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' name; do
            [ -e "$source_tree/$name" ] && printf '%s\0' "$name"
        done
}
tested=$SECONDS
copy_and_test() {
    list_sources | tar -c -C "$source_tree" --null -T - |
        mmdebstrap --unshare-helper bash -euo pipefail -c "$(declare -f inside); inside \"\$@\"" \
            inside "$root" "$status_file" "$@"
}
in_background copy_and_test "$@" || true
echo "Debian 13 make test: $((SECONDS - tested)) s"
[ -f "$root/$status_file" ] || { echo "$0: make test did not end" >&2; exit 1; }
exit "$(cat "$root/$status_file")"
