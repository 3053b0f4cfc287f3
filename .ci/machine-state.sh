#!/usr/bin/env bash
# What a test run may not leave behind, noted before and compared after.
#
#   machine-state.sh note FOLDER                 notes the mounts and /etc
#   machine-state.sh check FOLDER TEMPORARY LOG  compares with the notes; prints what is new and
#                                                exits 1 when anything is
#
# TEMPORARY is the run's own temporary folder (its TMPDIR): whatever is in it was left by the
# run. LOG notes the lock files and sockets the run's X servers made as each started (see
# x_server_leftovers); an X server keeps them at fixed names in /tmp whatever TMPDIR says, so
# these files alone are checked there, and only while they are still the ones noted. The rest
# of /tmp, and every process, is other people's business: the run's processes are ended by
# .ci/subreaper.py, which knows them by descent.
# FOLDER keeps the notes.
set -euo pipefail
export LC_ALL=C

usage() {
    echo "usage: $0 note FOLDER | check FOLDER TEMPORARY LOG" >&2
    exit 2
}
[ $# -ge 2 ] || usage
action=$1
notes=$2

mounts() { awk '{ print $5, $9, $10 }' /proc/self/mountinfo | sort; }
# An ordinary user cannot read every folder under /etc; what it can read is compared.
etc_files() { { find /etc -xdev -printf '%p %y %s %T@\n' 2>/dev/null || true; } | sort; }

note() {
    mkdir -p "$notes"
    mounts >"$notes/mounts"
    etc_files >"$notes/etc"
}

# Lines of the new listing that the noted one lacks.
added() { comm -13 "$notes/$1" <(cat); }

# The lock files and sockets that the run's X servers left in /tmp. The log has a line for each
# file a server made, noted as it started: display, path, device, inode, change time and, for a
# lock file, the pid it holds ("-" for a socket). A file is the server's only while all of these
# still match: another user's server that took the display number later made a file of its own.
x_server_leftovers() {
    local path device inode changed pid
    [ -f "$1" ] || return 0
    sort -u "$1" | while read -r _ path device inode changed pid; do
        [ -n "$pid" ] || continue
        [ -e "$path" ] || [ -L "$path" ] || continue
        [ "$(stat -c '%d %i %.9Z' -- "$path" 2>/dev/null)" = "$device $inode $changed" ] ||
            continue
        if [ "$pid" != - ]; then
            [ "$(tr -d ' \n' <"$path" 2>/dev/null)" = "$pid" ] || continue
        fi
        echo "$path"
    done
    return 0
}

check() {
    [ $# -eq 2 ] || usage
    local temporary=$1 displays=$2 left=0 what
    for what in mounts etc; do
        [ -f "$notes/$what" ] || { echo "$0: no notes in $notes" >&2; exit 2; }
    done
    local new_mounts new_etc new_temporary x_names
    new_mounts=$(mounts | added mounts)
    new_etc=$(etc_files | added etc)
    new_temporary=$(find "$temporary" -mindepth 1 -maxdepth 1 -printf '%f\n' | sort)
    x_names=$(x_server_leftovers "$displays")
    if [ -n "$new_mounts" ]; then
        printf 'Mounts left behind:\n%s\n' "$new_mounts"
        left=1
    fi
    if [ -n "$new_etc" ]; then
        printf 'Files added or changed under /etc:\n%s\n' "$new_etc"
        left=1
    fi
    if [ -n "$new_temporary" ]; then
        printf 'Left in the run'\''s temporary folder %s:\n%s\n' "$temporary" "$new_temporary"
        left=1
    fi
    if [ -n "$x_names" ]; then
        printf 'Left by the run'\''s X servers:\n%s\n' "$x_names"
        left=1
    fi
    [ "$left" -eq 0 ] &&
        echo "Nothing left behind: mounts, /etc, the run's temporary folder and X server files as before."
    return "$left"
}

case "$action" in
note) note ;;
check) shift 2 && check "$@" ;;
*) usage ;;
esac
