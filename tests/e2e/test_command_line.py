"""The command line: --version and --help answer without a window or a display, wherever they
stand among the arguments (test_window.py shows that every other argument is ignored).

    test_command_line.py BUILD/nubireka   (NUBIREKA_VERSION: the project's version)"""

import os
import subprocess
import unittest

from session import main, program_path


def answer(*arguments):
    """Runs the program with no display at all: (exit code, stdout, stderr)."""
    environment = {key: value for key, value in os.environ.items()
                   if key not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    environment["DBUS_SESSION_BUS_ADDRESS"] = "disabled:"
    result = subprocess.run([program_path(), *arguments], env=environment, capture_output=True,
                            stdin=subprocess.DEVNULL, timeout=20)
    return result.returncode, result.stdout.decode("utf-8"), result.stderr.decode("utf-8")


class AnswersTest(unittest.TestCase):
    def test_version_and_help_answer_without_a_display(self):
        version = f"nubireka {os.environ['NUBIREKA_VERSION']}\n"
        cases = (
            (("--version",), version),
            (("--frobnicate", "--version", "--help"), version),
            (("--help",), None),
            (("file.bmp", "--help", "--version"), None),
        )
        for arguments, expected in cases:
            with self.subTest(arguments):
                code, output, errors = answer(*arguments)
                self.assertEqual((code, errors), (0, ""))
                if expected is not None:
                    self.assertEqual(output, expected)
                    continue
                self.assertTrue(output.startswith("使い方: nubireka"), output)
                for option in ("--help", "--version"):
                    self.assertIn(f"  {option}  ", output)
                self.assertIn("無視", output, "the help says other arguments are ignored")


if __name__ == "__main__":
    main()
