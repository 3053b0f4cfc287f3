#!/usr/bin/env python3
"""Validates the AppStream metadata with appstreamcli and allows one complaint alone.

    check-metainfo.py [--appstreamcli PATH] METAINFO

Every error and warning of `appstreamcli validate --no-net` fails the check but one:
url-homepage-missing. The project has no homepage, so that demand of AppStream 1.0 cannot be
met truthfully; an invented address or a hidden complaint would mislead the software centres
that show it. Infos and pedantic hints (AppStream 0.16 takes the developer element, which 1.0
asks for, as an unknown tag of that kind) are printed but pass. The exit status is 0 when the
check passes, 1 when it does not, 2 when the validator could not run.
"""

import argparse
import re
import subprocess
import sys

UNMEETABLE = {"url-homepage-missing"}
# A complaint's line: severity, the component (or file), a line number or "~", the tag.
COMPLAINT = re.compile(r"^(?P<severity>[EWIP]): [^:\s]+:[^:\s]*: (?P<tag>[a-z0-9-]+)\b")


def complaints(output):
    """The (severity, tag) of every complaint in the validator's text output."""
    found = []
    for line in output.splitlines():
        match = COMPLAINT.match(line)
        if match:
            found.append((match["severity"], match["tag"]))
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--appstreamcli", default="appstreamcli")
    parser.add_argument("metainfo")
    arguments = parser.parse_args()
    try:
        result = subprocess.run(
            [arguments.appstreamcli, "validate", "--no-net", "--no-color", arguments.metainfo],
            capture_output=True, text=True, stdin=subprocess.DEVNULL, timeout=60)
    except (OSError, subprocess.TimeoutExpired) as error:
        print(f"{sys.argv[0]}: appstreamcli did not run: {error}", file=sys.stderr)
        return 2
    print(result.stdout, end="")
    print(result.stderr, end="", file=sys.stderr)
    found = complaints(result.stdout)
    failing = [tag for severity, tag in found if severity in "EW" and tag not in UNMEETABLE]
    if failing:
        print(f"Complaints beyond {', '.join(sorted(UNMEETABLE))}: {', '.join(failing)}")
        return 1
    if result.returncode != 0 and not any(tag in UNMEETABLE for _, tag in found):
        print(f"appstreamcli failed ({result.returncode}) without a complaint it named")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
