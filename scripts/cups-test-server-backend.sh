#!/bin/sh
# The backend of the tests' PDF printers (scripts/cups-test-server.sh): writes the job's document,
# as the filters hand it over, to FOLDER/job_ID.pdf, where FOLDER is the path of the device URI
# pdf-folder:FOLDER and ID the job's number. Called without arguments, it lists no devices.
set -eu
# Readable by the tests, whichever account runs the backend.
umask 022
[ $# -eq 0 ] && exit 0
job=$1
folder=${DEVICE_URI#pdf-folder:}
partial="$folder/.job-$job.part"
# The document comes on standard input, or as a file when no filter ran.
if [ $# -ge 6 ]; then
    cat "$6" >"$partial"
else
    cat >"$partial"
fi
# Whole or not at all: a test waiting for the file never reads half of it.
mv "$partial" "$folder/job_$job.pdf"
