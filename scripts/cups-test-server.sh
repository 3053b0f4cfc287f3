#!/usr/bin/env bash
# A CUPS server of the tests' own, with printers that write each job's PDF document to a file.
#
#   cups-test-server.sh start STATE_DIR [--empty | --login USER:PASSWORD]
#   cups-test-server.sh stop STATE_DIR
#
# `start` runs a private cupsd as the calling user (an ordinary user or root), whose
# configuration, spool, logs, programs and printed files all live in STATE_DIR; clients reach it
# through the socket STATE_DIR/cups.sock (CUPS_SERVER). Unless --empty, it adds the queue
# nubireka-pdf, the server's default, and nubireka-pdf-other. Their PPD
# (cups-test-server.ppd) has A4 paper whose printable area leaves a margin, so that printing at
# the paper's corner and at the printable area's corner differ; their backend
# (cups-test-server-backend.sh) writes the PDF document that the filters hand it to
# STATE_DIR/pdf/job_ID.pdf, ID being the job's number. Nothing is written outside STATE_DIR, the
# machine's own cupsd and printers are never touched, and servers of different STATE_DIRs (two
# build trees testing at once) do not meet: no port, no fixed name, only the socket in STATE_DIR.
#
# No cupsd outlives its tests:
# - cupsd runs under a supervisor (this script's `supervise`), which ends it as soon as the
#   process that called `start` (CTest) is gone, also when that one was killed;
# - `stop` ends the supervisor and cupsd, waiting until both are gone, and removes STATE_DIR;
# - `start` first stops a server left in the same STATE_DIR.
#
# As root, cupsd runs in a user namespace of its own in which it is an ordinary user (run_cupsd),
# so that in either case its filters and backend run as the caller and reach STATE_DIR.
#
# With --login, the server asks for a user name and a password before it takes a job (Basic
# authentication, also on its socket) and takes only USER with PASSWORD. cupsd checks them through
# PAM, service "cups": it runs in a mount namespace of its own in which STATE_DIR/pam.d lies over
# /etc/pam.d, whose "cups" hands them to cups-test-server-login.sh. The mount lives and dies with
# that namespace; the machine's /etc/pam.d is never touched.
set -euo pipefail

usage() {
    echo "usage: $0 start|stop STATE_DIR [--empty | --login USER:PASSWORD]" >&2
    exit 2
}
[ $# -ge 2 ] || usage
# CUPS's administration tools (lpadmin) live in /usr/sbin, which an ordinary user's PATH on
# Debian leaves out.
PATH="$PATH:/usr/sbin:/sbin"
action=$1
state_dir=$(realpath -m "$2")
script_dir=$(dirname "$(realpath "$0")")

socket="$state_dir/cups.sock"
cupsd_pid_file="$state_dir/cupsd.pid"
supervisor_pid_file="$state_dir/supervisor.pid"
ppd_file="$state_dir/nubireka-pdf.ppd"
queues=(nubireka-pdf nubireka-pdf-other)
login_folder="$state_dir/login"
pam_folder="$state_dir/pam.d"

# The start time of a process, which tells it apart from a later one with the same number.
process_start_time() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    # The fields after the command's name in parentheses; the start time is the 20th of them.
    stat=${stat##*) }
    cut -d' ' -f20 <<<"$stat"
}

# Ends the process named in the pid file if it still runs the given program, and waits for it.
end_process() {
    local pid_file=$1 program=$2 pid
    [ -f "$pid_file" ] || return 0
    pid=$(cat "$pid_file")
    if kill -0 "$pid" 2>/dev/null && grep -qa "$program" "/proc/$pid/cmdline" 2>/dev/null; then
        kill "$pid" 2>/dev/null || true
        for _ in $(seq 50); do
            kill -0 "$pid" 2>/dev/null || return 0
            sleep 0.1
        done
        kill -9 "$pid" 2>/dev/null || true
        while kill -0 "$pid" 2>/dev/null; do sleep 0.1; done
    fi
}

stop_server() {
    end_process "$supervisor_pid_file" cups-test-server
    end_process "$cupsd_pid_file" cupsd
    rm -rf "$state_dir"
}

write_configuration() {
    mkdir -p "$state_dir"/{etc/ppd,etc/ssl,spool/tmp,cache,run,log,pdf}
    chmod 755 "$state_dir" "$state_dir/pdf"
    cat >"$state_dir/etc/cupsd.conf" <<EOF
Listen $socket
LogLevel warn
MaxLogSize 0
Browsing No
BrowseLocalProtocols none
DefaultAuthType None
WebInterface No
PreserveJobHistory Yes
PreserveJobFiles Yes
MaxJobs 0
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
    # cupsd runs everything as the account it runs as (see run_cupsd).
    local accounts="SystemGroup $(cupsd_group)"
    cat >"$state_dir/etc/cups-files.conf" <<EOF
ServerRoot $state_dir/etc
RequestRoot $state_dir/spool
TempDir $state_dir/spool/tmp
CacheDir $state_dir/cache
StateDir $state_dir/run
DataDir /usr/share/cups
ServerBin $state_dir/serverbin
DocumentRoot /usr/share/cups/doc-root
ErrorLog $state_dir/log/error_log
AccessLog $state_dir/log/access_log
PageLog $state_dir/log/page_log
Printcap $state_dir/run/printcap
$accounts
FileDevice No
EOF
    # The system's CUPS programs, and as the only backend the tests' own.
    mkdir -p "$state_dir/serverbin/backend"
    local folder
    for folder in /usr/lib/cups/*; do
        [ "$(basename "$folder")" = backend ] || ln -s "$folder" "$state_dir/serverbin/"
    done
    install -m 0700 "$script_dir/cups-test-server-backend.sh" "$state_dir/serverbin/backend/pdf-folder"
    cp "$script_dir/cups-test-server.ppd" "$ppd_file"
}

# Whether the cupsd takes the directive in cups-files.conf, asked of the cupsd itself with a
# trial configuration (cupsd -t): Debian's security updates add directives within one CUPS
# version, so the version does not tell.
cupsd_parses() {
    local trial status=0
    trial=$(mktemp -d "$state_dir/trial.XXXXXX")
    printf 'Listen %s/trial.sock\n' "$trial" >"$trial/cupsd.conf"
    printf 'ServerRoot %s\n%s\n' "$trial" "$1" >"$trial/cups-files.conf"
    cupsd -t -c "$trial/cupsd.conf" -s "$trial/cups-files.conf" >/dev/null 2>&1 || status=$?
    rm -rf "$trial"
    return "$status"
}

# With --login, after the configuration of the other servers: a client's credentials on the
# socket no longer count, and a job is taken only from a user who logged in (later lines win).
# A cupsd that knows the directive PeerCred is told to let them count no more. One without it
# (Debian 13's) takes a client's credentials only when the client offers them, and libcups offers
# them only for a user of this system whose id is the client's: the login tests' clients name the
# login's user (CUPS_USER), who is none, so they are asked for the login there too.
add_login_configuration() {
    if cupsd_parses "PeerCred Off"; then
        echo "PeerCred Off" >>"$state_dir/etc/cups-files.conf"
    fi
    cat >>"$state_dir/etc/cupsd.conf" <<EOF
DefaultAuthType Basic
DefaultPolicy login
<Policy login>
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit Create-Job Print-Job Print-URI Send-Document>
    AuthType Basic
    Require valid-user
    Order deny,allow
  </Limit>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
}

# The one user and password the server takes, and the PAM service "cups" that checks them with
# the tests' own program; all readable by whoever cupsd runs as (see run_cupsd).
write_login() {
    local login=$1
    case "$login" in
    ?*:?*) ;;
    *) usage ;;
    esac
    mkdir -p "$login_folder" "$pam_folder"
    chmod 755 "$login_folder" "$pam_folder"
    printf '%s' "${login%%:*}" >"$login_folder/user"
    printf '%s' "${login#*:}" >"$login_folder/password"
    install -m 0755 "$script_dir/cups-test-server-login.sh" "$login_folder/check"
    cat >"$pam_folder/cups" <<EOF
auth required pam_exec.so quiet expose_authtok $login_folder/check $login_folder
# pam_exec sets no credentials, which PAM would count as a failure.
auth optional pam_permit.so
account required pam_permit.so
session required pam_permit.so
EOF
    chmod 644 "$login_folder"/{user,password} "$pam_folder/cups"
}

# lpstat -r says so in words; its exit status is 0 either way.
server_running() {
    lpstat -h "$socket" -r 2>/dev/null | grep -q "is running"
}

# An ordinary user's cupsd runs its filters and backends as that user, so they can read and write
# the state folder wherever the build tree is. Root's would run them as lp, which may not even
# reach a build tree in a private folder; so root's cupsd runs in a user namespace in which it is
# the ordinary user nobody, while the files it makes are root's as before.
run_cupsd() {
    local cupsd=(/usr/sbin/cupsd -f -c "$state_dir/etc/cupsd.conf" -s "$state_dir/etc/cups-files.conf")
    [ ! -d "$pam_folder" ] || run_cupsd_with_own_pam "${cupsd[@]}"
    if [ "$(id -u)" -eq 0 ]; then
        exec unshare --user --map-user=nobody --map-group=nogroup "${cupsd[@]}"
    fi
    exec "${cupsd[@]}"
}

# The same cupsd as the same user, in a mount namespace of its own with the tests' PAM services: a
# user namespace in which the caller is root mounts them, and one inside it, in which the caller
# is again who run_cupsd runs cupsd as, runs cupsd. The private mount namespace passes no mount
# back to the machine, and the mount goes when cupsd's namespace goes.
run_cupsd_with_own_pam() {
    local user=nobody group=nogroup
    if [ "$(id -u)" -ne 0 ]; then
        user=$(id -u)
        group=$(id -g)
    fi
    # shellcheck disable=SC2016 # expanded by the inner shell
    exec unshare --user --map-root-user --mount --propagation private sh -c '
        folder=$1 user=$2 group=$3
        shift 3
        mount --bind "$folder" /etc/pam.d &&
            exec unshare --user --map-user="$user" --map-group="$group" -- "$@"' \
        own-pam "$pam_folder" "$user" "$group" "$@"
}

# The group cupsd runs in, as it sees itself.
cupsd_group() {
    if [ "$(id -u)" -eq 0 ]; then
        echo nogroup
    else
        id -gn
    fi
}

# Runs cupsd until it ends or the watched process is gone, then ends it.
supervise() {
    local watched=$1 watched_start
    watched_start=$(process_start_time "$watched") || exit 0
    run_cupsd &
    local cupsd=$!
    echo "$cupsd" >"$cupsd_pid_file"
    # The pause between two looks is a child of its own, which the trap ends too: a supervisor
    # ended by `stop` leaves nothing running.
    local pause=
    trap 'kill "$cupsd" $pause 2>/dev/null; wait; exit 0' TERM INT
    while kill -0 "$cupsd" 2>/dev/null &&
        [ "$(process_start_time "$watched" || true)" = "$watched_start" ]; do
        sleep 0.5 &
        pause=$!
        wait "$pause" || true
        pause=
    done
    kill "$cupsd" 2>/dev/null || true
    wait "$cupsd" || true
}

start_server() {
    stop_server
    write_configuration
    if [ "${1:-}" = "--login" ]; then
        write_login "${2:-}"
        add_login_configuration
    fi
    # Detached from the caller's output, so that CTest does not wait for it; watches the caller.
    setsid bash "$0" supervise "$state_dir" "$PPID" </dev/null >"$state_dir/log/cupsd.out" 2>&1 &
    echo $! >"$supervisor_pid_file"
    for _ in $(seq 100); do
        server_running && break
        sleep 0.1
    done
    if ! server_running; then
        echo "$0: cupsd did not start; its log:" >&2
        cat "$state_dir/log/cupsd.out" "$state_dir/log/error_log" >&2 2>/dev/null || true
        stop_server
        exit 1
    fi
    if [ "${1:-}" != "--empty" ]; then
        for queue in "${queues[@]}"; do
            lpadmin -h "$socket" -p "$queue" -E -v "pdf-folder:$state_dir/pdf" -P "$ppd_file"
        done
        lpadmin -h "$socket" -d "${queues[0]}"
    fi
    echo "CUPS test server at $socket (default: $(lpstat -h "$socket" -d 2>&1))"
}

case "$action" in
start) start_server "${3:-}" "${4:-}" ;;
stop) stop_server ;;
supervise) supervise "$3" ;;
*) usage ;;
esac
