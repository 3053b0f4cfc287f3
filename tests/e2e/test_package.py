"""The Debian package as `make package` builds it (scripts/build-package.sh), read back with
dpkg-deb and judged by lintian.

    test_package.py BUILD_DIR   (NUBIREKA_VERSION: the project's version)"""

import os
import re
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
BUILD_SCRIPT = os.path.join(HERE, "..", "..", "scripts", "build-package.sh")
RUN_TIME_NEEDS = ("fonts-ipafont-gothic", "qt6-qpa-plugins", "qt6-translations-l10n")


def tool(*command):
    return subprocess.run(command, capture_output=True, check=True, text=True,
                          stdin=subprocess.DEVNULL, timeout=90).stdout


class PackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.package = tool("bash", BUILD_SCRIPT, BUILD_DIR).strip()

    def field(self, name):
        return tool("dpkg-deb", "--field", self.package, name).strip()

    def test_is_named_and_described_after_the_project(self):
        version = os.environ["NUBIREKA_VERSION"]
        self.assertEqual(os.path.dirname(self.package), BUILD_DIR)
        self.assertRegex(os.path.basename(self.package),
                         rf"^nubireka_{re.escape(version)}_\w+\.deb$")
        self.assertEqual((self.field("Package"), self.field("Version"), self.field("Section")),
                         ("nubireka", version, "graphics"))
        self.assertIn("Nubireka maintainers", self.field("Maintainer"))
        description = self.field("Description")
        self.assertIn("autostereogram", description)
        self.assertIn("立体視", description)

    def test_depends_on_the_libraries_it_links_and_what_it_loads_at_run_time(self):
        depends = {part.split()[0] for part in self.field("Depends").split(",")}
        for package in RUN_TIME_NEEDS + ("libqt6widgets6", "libqt6printsupport6", "libc6"):
            self.assertIn(package, depends)

    def test_holds_a_stripped_program_and_what_debian_asks_of_every_package(self):
        with tempfile.TemporaryDirectory() as root:
            tool("dpkg-deb", "--extract", self.package, root)
            program = os.path.join(root, "usr", "bin", "nubireka")
            self.assertRegex(tool("file", program), r"ELF.*, stripped")
            self.assertNotRegex(tool("readelf", "--dynamic", program), r"RUNPATH|RPATH")
            documents = os.path.join(root, "usr", "share", "doc", "nubireka")
            with open(os.path.join(documents, "copyright"), encoding="utf-8") as file:
                copyright = file.read()
            self.assertIn("Copyright", copyright)
            self.assertIn("has not chosen a license", copyright)
            self.assertIn(f"nubireka ({os.environ['NUBIREKA_VERSION']})",
                          tool("zcat", os.path.join(documents, "changelog.gz")))

    def test_lintian_finds_no_error(self):
        result = subprocess.run(["lintian", "--no-cfg", self.package], capture_output=True,
                                text=True, stdin=subprocess.DEVNULL, timeout=90)
        print(result.stdout, end="")
        errors = [line for line in result.stdout.splitlines() if line.startswith("E:")]
        self.assertEqual(errors, [])
        self.assertEqual(result.returncode, 0, result.stderr)


if __name__ == "__main__":
    BUILD_DIR = os.path.realpath(sys.argv.pop(1))
    unittest.main(verbosity=2)
