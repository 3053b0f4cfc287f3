#!/usr/bin/env bash
# A CUPS server of the tests' own, with PDF printers made by cups-pdf.
#
#   cups-test-server.sh start STATE_DIR [--empty]
#   cups-test-server.sh stop STATE_DIR
#
# `start` runs a private cupsd whose configuration, spool, logs and printed PDF files all live in
# STATE_DIR; clients reach it through the socket STATE_DIR/cups.sock (CUPS_SERVER). Unless
# --empty, it adds the queue nubireka-pdf, the server's default, and nubireka-pdf-other, both
# writing their PDF files into STATE_DIR/pdf; the printable area of their A4 paper leaves a
# margin, so that printing at the paper's corner and at the printable area's corner differ.
# `stop` ends that cupsd and removes everything `start` added. The machine's own cupsd, its
# printers and its default printer are never touched, and servers of different STATE_DIRs (two
# build trees testing at once) do not meet.
#
# cups-pdf reads its settings only from /etc/cups, so each server adds its own
# /etc/cups/cups-pdf-<instance>.conf there and `stop` removes it. Needs root, as cups-pdf runs as
# root.
set -euo pipefail

usage() {
    echo "usage: $0 start|stop STATE_DIR [--empty]" >&2
    exit 2
}
[ $# -ge 2 ] || usage
action=$1
state_dir=$(realpath -m "$2")
with_queues=yes
[ "${3:-}" = "--empty" ] && with_queues=no

socket="$state_dir/cups.sock"
pid_file="$state_dir/cupsd.pid"
# One cups-pdf instance per state folder; the name keeps to what cups-pdf accepts.
instance="nubireka-$(printf '%s' "$state_dir" | md5sum | cut -c1-12)"
instance_conf="/etc/cups/cups-pdf-$instance.conf"
cups_pdf_ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
# A4 with margins of 18 points left, right and bottom and 36 points at the top.
imageable_area_a4="18 18 577 806"

stop_server() {
    if [ -f "$pid_file" ]; then
        local pid
        pid=$(cat "$pid_file")
        if kill -0 "$pid" 2>/dev/null && grep -qa cupsd "/proc/$pid/cmdline" 2>/dev/null; then
            kill "$pid"
            for _ in $(seq 50); do
                kill -0 "$pid" 2>/dev/null || break
                sleep 0.1
            done
            kill -0 "$pid" 2>/dev/null && kill -9 "$pid"
        fi
    fi
    rm -f "$instance_conf"
    rm -rf "$state_dir"
}

write_configuration() {
    mkdir -p "$state_dir"/{etc/ppd,etc/ssl,spool/tmp,cache,run,log,pdf,cups-pdf-spool}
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
    cat >"$state_dir/etc/cups-files.conf" <<EOF
ServerRoot $state_dir/etc
RequestRoot $state_dir/spool
TempDir $state_dir/spool/tmp
CacheDir $state_dir/cache
StateDir $state_dir/run
DataDir /usr/share/cups
ServerBin /usr/lib/cups
DocumentRoot /usr/share/cups/doc-root
ErrorLog $state_dir/log/error_log
AccessLog $state_dir/log/access_log
PageLog $state_dir/log/page_log
Printcap $state_dir/run/printcap
User lp
Group lp
SystemGroup root
FileDevice No
EOF
    # Label 2: every file name holds its job number, so a test finds the file of its job.
    cat >"$instance_conf" <<EOF
Out $state_dir/pdf
AnonDirName $state_dir/pdf
Spool $state_dir/cups-pdf-spool
Log $state_dir/log
Label 2
UserUMask 0022
EOF
    sed -e "s|^\*ImageableArea A4/A4: .*|*ImageableArea A4/A4: \"$imageable_area_a4\"|" \
        "$cups_pdf_ppd" >"$state_dir/nubireka-pdf.ppd"
}

# lpstat -r says so in words; its exit status is 0 either way.
server_running() {
    lpstat -h "$socket" -r 2>/dev/null | grep -q "is running"
}

start_server() {
    if [ "$(id -u)" -ne 0 ]; then
        echo "$0: the test print server needs root (cups-pdf runs as root)." >&2
        exit 1
    fi
    stop_server
    write_configuration
    # Detached from the caller's output, so that CTest does not wait for it.
    setsid /usr/sbin/cupsd -f -c "$state_dir/etc/cupsd.conf" -s "$state_dir/etc/cups-files.conf" \
        </dev/null >"$state_dir/log/cupsd.out" 2>&1 &
    echo $! >"$pid_file"
    for _ in $(seq 100); do
        server_running && break
        sleep 0.1
    done
    if ! server_running; then
        echo "$0: cupsd did not start; its log:" >&2
        cat "$state_dir/log/cupsd.out" "$state_dir/log/error_log" >&2 2>/dev/null || true
        exit 1
    fi
    if [ "$with_queues" = yes ]; then
        for queue in nubireka-pdf nubireka-pdf-other; do
            lpadmin -h "$socket" -p "$queue" -E -v "cups-pdf:/$instance" -P "$state_dir/nubireka-pdf.ppd"
        done
        lpadmin -h "$socket" -d nubireka-pdf
    fi
    echo "CUPS test server at $socket (default: $(lpstat -h "$socket" -d 2>&1))"
}

case "$action" in
start) start_server ;;
stop) stop_server ;;
*) usage ;;
esac
