#!/usr/bin/env python3
"""Makes the README's screenshot from the real program under Xvfb: a pattern typed, checked and
drawn, then the window's picture written as PNG.

    scripts/make-screenshot.py PROGRAM OUTPUT.png   (e.g. build/nubireka docs/screenshot.png)"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))

import main_window  # noqa: E402
from session import Session  # noqa: E402

PATTERN = "立体"


def main():
    if len(sys.argv) != 3:
        sys.exit(f"usage: {sys.argv[0]} PROGRAM OUTPUT.png")
    program, output = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    with Session(program=program) as session:
        window = session.start_program()
        session.type(PATTERN)
        session.key("alt+a")
        main_window.wait_for_preview(session, window)
        session.key("alt+d")
        shot = main_window.wait_for_picture(session, window)
        session.key("alt+c")
        session.wait_exit()
        os.makedirs(os.path.dirname(output), exist_ok=True)
        subprocess.run(["convert", shot.path, "-strip", output], check=True)
    print(output)


if __name__ == "__main__":
    main()
