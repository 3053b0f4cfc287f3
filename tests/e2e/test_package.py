"""The Debian package as `make package` builds it (scripts/build-package.sh), read back with
dpkg-deb and judged by lintian: its fields, its licence (MIT, Debian's Expat), the program
hardened as Debian hardens its own.

    test_package.py BUILD_DIR   (NUBIREKA_VERSION: the project's version)"""

import json
import os
import re
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.join(HERE, "..", "..")
BUILD_SCRIPT = os.path.join(SOURCE, "scripts", "build-package.sh")
METAINFO_CHECK = os.path.join(SOURCE, "packaging", "check-metainfo.py")
METAINFO_NAME = "org.nubireka.Nubireka.metainfo.xml"
# lintian's tag for metadata that appstreamcli does not pass.
METAINFO_VERDICT = re.compile(r"^[EW]: nubireka: appstream-metadata-validation-failed\b")
COPYRIGHT_FORMAT = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
RUN_TIME_NEEDS = (
    "fonts-ipafont-gothic", "qt6-qpa-plugins", "qt6-translations-l10n", "libcups2")


def words(text):
    """The text's words, whatever its line breaks and Debian's " ." paragraph lines."""
    return [word for word in text.split() if word != "."]


def licence_text():
    """The permission and warranty paragraphs of LICENSE (everything after its copyright)."""
    with open(os.path.join(SOURCE, "LICENSE"), encoding="utf-8") as file:
        text = file.read()
    return text[text.index("Permission is hereby granted"):]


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
            self.assertIn(f"nubireka ({os.environ['NUBIREKA_VERSION']})",
                          tool("zcat", os.path.join(documents, "changelog.gz")))
            for manual in ("man1", "ja/man1"):
                page = tool("zcat", os.path.join(root, "usr", "share", "man", manual,
                                                 "nubireka.1.gz"))
                for option in ("help", "version"):
                    self.assertIn(rf"\-\-{option}", page, manual)

    def test_is_licensed_under_the_mit_licence_in_debians_copyright_format(self):
        with tempfile.TemporaryDirectory() as root:
            tool("dpkg-deb", "--extract", self.package, root)
            with open(os.path.join(root, "usr", "share", "doc", "nubireka", "copyright"),
                      encoding="utf-8") as file:
                copyright = file.read()
            metainfo = os.path.join(root, "usr", "share", "metainfo", METAINFO_NAME)
            with open(metainfo, encoding="utf-8") as file:
                self.assertIn("<project_license>MIT</project_license>", file.read())
        stanzas = [stanza for stanza in copyright.split("\n\n") if stanza.strip()]
        self.assertEqual(stanzas[0].splitlines()[0], COPYRIGHT_FORMAT)
        program = next(stanza for stanza in stanzas if stanza.startswith("Files: *\n"))
        self.assertIn("\nLicense: Expat", program)
        self.assertRegex(program, r"\nCopyright: \d{4} the Nubireka maintainers")
        # The licence's own text, word for word as LICENSE at the source's root holds it.
        expat = next(stanza for stanza in stanzas if stanza.startswith("License: Expat\n"))
        self.assertEqual(words(expat)[2:], words(licence_text()))

    def test_the_program_is_hardened_as_debian_hardens_its_own(self):
        with tempfile.TemporaryDirectory() as root:
            tool("dpkg-deb", "--extract", self.package, root)
            program = os.path.join(root, "usr", "bin", "nubireka")
            dynamic = tool("readelf", "--wide", "--dynamic", program)
            headers = tool("readelf", "--wide", "--program-headers", program)
            sections = tool("readelf", "--wide", "--section-headers", program)
            symbols = tool("readelf", "--wide", "--dyn-syms", program)
        self.assertRegex(dynamic, r"\(FLAGS\)\s+BIND_NOW|\(FLAGS_1\)\s+Flags: NOW")
        self.assertRegex(dynamic, r"\(FLAGS_1\)\s+Flags:.*\bPIE\b")
        self.assertIn("GNU_RELRO", headers)
        self.assertNotIn(" .comment ", sections)
        self.assertIn("__stack_chk_fail@", symbols)

    def test_every_source_of_the_program_is_compiled_with_the_hardening_flags(self):
        """_FORTIFY_SOURCE leaves a trace only where the compiler can check a call (the print
        process has none, as lintian's override says), so the compile commands show it for
        every source of the program and of its print process."""
        with open(os.path.join(BUILD_DIR, "compile_commands.json"), encoding="utf-8") as file:
            commands = json.load(file)
        layers = tuple(os.path.join(os.path.realpath(SOURCE), layer) + os.sep
                       for layer in ("platform", "pattern", "stereogram", "picturefile", "printing",
                                     "app", "printprocess"))
        program = [command for command in commands
                   if os.path.realpath(command["file"]).startswith(layers)]
        self.assertGreater(len(program), 20)
        for command in program:
            for flag in ("-D_FORTIFY_SOURCE=2", "-fstack-protector-strong", "-O2"):
                self.assertIn(flag, command["command"].split(), command["file"])

    def test_lintian_finds_nothing_even_pedantic(self):
        """Nothing, but where lintian passes on appstreamcli's verdict on the metadata (as
        Debian 13's does for every warning): then the metadata's one complaint must be the
        homepage the project does not have."""
        result = subprocess.run(["lintian", "--no-cfg", "--pedantic", "-I", self.package],
                                capture_output=True, text=True, stdin=subprocess.DEVNULL,
                                timeout=90)
        tags = result.stdout.splitlines()
        self.assertEqual([tag for tag in tags if not METAINFO_VERDICT.match(tag)], [])
        self.assertEqual(result.returncode, 0, result.stderr)
        if tags:
            with tempfile.TemporaryDirectory() as root:
                tool("dpkg-deb", "--extract", self.package, root)
                check = subprocess.run(
                    [sys.executable, METAINFO_CHECK,
                     os.path.join(root, "usr", "share", "metainfo", METAINFO_NAME)],
                    capture_output=True, text=True, stdin=subprocess.DEVNULL, timeout=90)
            self.assertEqual(check.returncode, 0, check.stdout + check.stderr)
            self.assertIn("url-homepage-missing", check.stdout)


if __name__ == "__main__":
    BUILD_DIR = os.path.realpath(sys.argv.pop(1))
    unittest.main(verbosity=2)
