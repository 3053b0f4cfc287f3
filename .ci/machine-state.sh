#!/usr/bin/env bash
# What a test run may not leave behind, noted before and compared after.
#
#   machine-state.sh note FOLDER    notes the mounts, /etc, the temporary folder and the
#                                   processes of the kinds the tests start
#   machine-state.sh check FOLDER   compares with the notes; prints what is new and exits 1
#                                   when anything is (and ends the processes the run left)
#
# FOLDER keeps the notes; it must not be the temporary folder itself.
set -euo pipefail
export LC_ALL=C

usage() {
    echo "usage: $0 note|check FOLDER" >&2
    exit 2
}
[ $# -eq 2 ] || usage
action=$1
notes=$2
temporary=${TMPDIR:-/tmp}
# The programs the tests start, directly or through their servers.
process_names='^(cupsd|Xvfb|openbox|nubireka|.*_tests|[A-Za-z]+Test|ipptool|lp|lpstat|xdotool|import|unshare)$'

mounts() { awk '{ print $5, $9, $10 }' /proc/self/mountinfo | sort; }
# An ordinary user cannot read every folder under /etc; what it can read is compared.
etc_files() { { find /etc -xdev -printf '%p %y %s %T@\n' 2>/dev/null || true; } | sort; }
temporary_entries() {
    { find "$temporary" -mindepth 1 -maxdepth 1 -printf '%f\n' 2>/dev/null || true; } | sort
}
processes() { ps -eo pid=,comm= | awk -v names="$process_names" '$2 ~ names { print $1, $2 }' | sort; }

note() {
    mkdir -p "$notes"
    mounts >"$notes/mounts"
    etc_files >"$notes/etc"
    temporary_entries >"$notes/temporary"
    processes >"$notes/processes"
}

# Lines of the new listing that the noted one lacks.
added() { comm -13 "$notes/$1" <(cat); }

check() {
    local left=0 what
    for what in mounts etc temporary processes; do
        [ -f "$notes/$what" ] || { echo "$0: no notes in $notes" >&2; exit 2; }
    done
    local new_mounts new_etc new_temporary new_processes
    new_mounts=$(mounts | added mounts)
    new_etc=$(etc_files | added etc)
    # The notes folder itself may live under the temporary folder's parent, never in it.
    new_temporary=$(temporary_entries | added temporary)
    new_processes=$(processes | added processes)
    if [ -n "$new_mounts" ]; then
        printf 'Mounts left behind:\n%s\n' "$new_mounts"
        left=1
    fi
    if [ -n "$new_etc" ]; then
        printf 'Files added or changed under /etc:\n%s\n' "$new_etc"
        left=1
    fi
    if [ -n "$new_temporary" ]; then
        printf 'Left in %s:\n%s\n' "$temporary" "$new_temporary"
        left=1
    fi
    if [ -n "$new_processes" ]; then
        printf 'Processes still running:\n%s\n' "$new_processes"
        # Left running they would keep the machine busy; they are ours, so they end here.
        awk '{ print $1 }' <<<"$new_processes" | xargs -r kill -9 2>/dev/null || true
        left=1
    fi
    [ "$left" -eq 0 ] && echo "Nothing left behind: mounts, /etc, $temporary and processes as before."
    return "$left"
}

case "$action" in
note) note ;;
check) check ;;
*) usage ;;
esac
