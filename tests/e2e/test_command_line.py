"""The command line: --version and --help answer without a window or a display, wherever they
stand among the arguments; any other argument is ignored, and none of them reaches Qt.

    test_command_line.py BUILD/nubireka   (NUBIREKA_VERSION: the project's version)"""

import os
import subprocess
import unittest

from harness import Session, main, program_path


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


class IgnoredArgumentsTest(unittest.TestCase):
    def test_other_arguments_open_the_window_as_ever(self):
        # Were they handed to Qt, "-platform offscreen" would keep the window off the screen.
        session = self.enterContext(Session())
        window = session.start_program(arguments=("--frobnicate", "-platform", "offscreen",
                                                  "立体.bmp"))
        self.assertEqual(session.window_name(window), "ヌビレカ")
        session.key("alt+c")
        self.assertEqual(session.wait_exit(), 0)


if __name__ == "__main__":
    main()
