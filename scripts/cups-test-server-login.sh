#!/bin/sh
# The password check of the tests' CUPS server that asks for a login (cups-test-server.sh
# --login), run by PAM's pam_exec for cupsd: it exits with 0 only for the one user and password
# written in the folder given, the password coming on standard input as pam_exec hands it over.
folder=$1
IFS= read -r password || [ -n "$password" ]
# pam_exec ends the password with a NUL byte, which the shell's read keeps no trace of.
[ "$PAM_USER" = "$(cat "$folder/user")" ] && [ "$password" = "$(cat "$folder/password")" ]
