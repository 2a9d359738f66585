#!/usr/bin/python3
"""The Debian package as a doctor's machine receives it.

CPack writes the .deb from this build; dpkg-deb unpacks it into a scratch
root (no root rights needed). The checks read its control fields, its file
list, its menu entry and AppStream metadata (through desktop-file-validate
and appstreamcli), its icons and its manual page, then run the unpacked
program: its batch help, and one export on a demo practice whose xslt/ holds
the package's style sheets, with no path into the source or build tree.
"""
import argparse
import glob
import gzip
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

ARGS = None

# What the host provides, never the package (the build makes stand-ins).
HOST_FILES = ("zorvapat.exe", "ridodove.dll", "zorvane-demo")
# The icon sizes a menu or a launcher asks for first.
REQUIRED_ICON_SIZES = (16, 32, 48, 256)
# The demo practice's titolare (README).
TITOLARE, PASSWORD = "dimatteo", "vaccini"


def run(command, **options):
    return subprocess.run(command, capture_output=True, text=True, **options)


def clean_environment(home, **extra):
    """Nothing of the build: only the system's programs on the PATH."""
    environment = {"PATH": "/usr/bin:/bin", "HOME": home, "LC_ALL": "C.UTF-8"}
    environment.update(extra)
    return environment


def png_size(path):
    with open(path, "rb") as png:
        header = png.read(24)
    if header[:8] != b"\x89PNG\r\n\x1a\n" or header[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", header[16:24])


def desktop_entry(path):
    """The keys of the [Desktop Entry] group."""
    keys, group = {}, None
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            line = line.rstrip("\n")
            if line.startswith("["):
                group = line
            elif group == "[Desktop Entry]" and "=" in line and not line.startswith("#"):
                key, value = line.split("=", 1)
                keys[key] = value
    return keys


class PackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix="vaccinazioni-package-")
        out = os.path.join(cls.scratch, "out")
        cpack = run(["cpack", "--config", os.path.join(ARGS.build, "CPackConfig.cmake"), "-B", out])
        if cpack.returncode != 0:
            raise RuntimeError("cpack failed:\n" + cpack.stdout + cpack.stderr)
        debs = glob.glob(os.path.join(out, "*.deb"))
        if len(debs) != 1:
            raise RuntimeError("cpack wrote %s, not one .deb" % debs)
        cls.deb = debs[0]
        cls.root = os.path.join(cls.scratch, "root")
        unpack = run(["dpkg-deb", "-x", cls.deb, cls.root])
        if unpack.returncode != 0:
            raise RuntimeError("dpkg-deb -x failed: " + unpack.stderr)
        cls.files = sorted(
            os.path.relpath(os.path.join(folder, name), cls.root)
            for folder, _, names in os.walk(cls.root) for name in names)
        cls.program = os.path.join(cls.root, "usr/bin/vaccinazioni")
        cls.home = os.path.join(cls.scratch, "home")
        os.makedirs(cls.home)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def field(self, name):
        return run(["dpkg-deb", "-f", self.deb, name]).stdout.strip()

    def data(self, *parts):
        return os.path.join(self.root, "usr/share", *parts)

    def batch_help(self):
        result = run([self.program, "--batch", "--help"], env=clean_environment(self.home),
                     cwd=self.scratch)
        self.assertEqual(result.returncode, 0, result.stderr)
        return result.stdout

    def test_control_fields_name_the_program_in_english_and_italian(self):
        expected = [
            ("Package", r"vaccinazioni"),
            ("Version", re.escape(ARGS.version)),
            ("Architecture", r"[a-z0-9]+"),
            ("Maintainer", r".+ <[^@<>\s]+@[^@<>\s]+>"),
            # A synopsis, then the English and the Italian paragraphs.
            ("Description", r".+\n .*Vaccinazioni reads .*\n \.\n .*Vaccinazioni legge .*"),
        ]
        for name, pattern in expected:
            with self.subTest(field=name):
                value = self.field(name)
                self.assertTrue(re.fullmatch(pattern, value, re.DOTALL), value)

    def test_dependencies_are_the_libraries_and_what_the_program_starts(self):
        depends = [item.split()[0] for item in self.field("Depends").split(", ")]
        for name in ("fop", "fonts-dejavu-core", "fonts-dejavu-extra", "qt6-translations-l10n"):
            with self.subTest(named=name):
                self.assertIn(name, depends)
        # dpkg-shlibdeps: the libraries the program is linked with.
        for pattern in (r"libc6", r"libqt6widgets6\w*", r"libxslt1\.1\w*", r"libsodium\d+\w*"):
            with self.subTest(library=pattern):
                self.assertTrue(any(re.fullmatch(pattern, name) for name in depends), depends)

    def test_files_are_the_program_and_its_data_and_nothing_of_the_host(self):
        app_id = ARGS.app_id
        expected = {
            "usr/bin/vaccinazioni",
            "usr/share/applications/%s.desktop" % app_id,
            "usr/share/metainfo/%s.metainfo.xml" % app_id,
            "usr/share/man/man1/vaccinazioni.1.gz",
            "usr/share/icons/hicolor/scalable/apps/%s.svg" % app_id,
        }
        # Every style sheet of the source, whatever its name.
        sheets = sorted(os.listdir(os.path.join(ARGS.source, "installation/xslt")))
        self.assertTrue(sheets)
        expected.update("usr/share/vaccinazioni/xslt/" + sheet for sheet in sheets)
        png = re.compile(r"usr/share/icons/hicolor/(\d+)x\1/apps/%s\.png" % re.escape(app_id))
        pngs = [name for name in self.files if png.fullmatch(name)]
        self.assertEqual(sorted(set(self.files) - set(pngs)), sorted(expected))
        sizes = {int(png.fullmatch(name).group(1)) for name in pngs}
        self.assertTrue(set(REQUIRED_ICON_SIZES) <= sizes, sizes)
        for host_file in HOST_FILES:
            with self.subTest(host_file=host_file):
                self.assertFalse([name for name in self.files if host_file in name])
        self.assertTrue(os.access(self.program, os.X_OK))

    def test_icons_are_the_logo_at_the_size_of_their_folder(self):
        for name in self.files:
            found = re.fullmatch(r"usr/share/icons/hicolor/(\d+)x(\d+)/apps/.*\.png", name)
            if not found:
                continue
            with self.subTest(icon=name):
                side = int(found.group(1))
                self.assertEqual(png_size(os.path.join(self.root, name)), (side, side))
        svg = ElementTree.parse(self.data("icons/hicolor/scalable/apps/%s.svg" % ARGS.app_id))
        self.assertEqual(svg.getroot().tag, "{http://www.w3.org/2000/svg}svg")
        self.assertEqual(svg.getroot().get("viewBox"), "0 0 100 100")
        # The teal square and the red dose of the logo.
        shapes = ElementTree.tostring(svg.getroot(), encoding="unicode")
        for colour in ("#1f7a8c", "#d64545"):
            with self.subTest(colour=colour):
                self.assertIn(colour, shapes)

    def test_desktop_entry_is_valid_and_names_what_the_package_holds(self):
        path = self.data("applications/%s.desktop" % ARGS.app_id)
        validate = run(["desktop-file-validate", path])
        self.assertEqual(validate.returncode, 0, validate.stdout + validate.stderr)
        complaints = [line for line in (validate.stdout + validate.stderr).splitlines()
                      if re.search(r"\b(error|warning):", line)]
        self.assertEqual(complaints, [])
        entry = desktop_entry(path)
        expected = [
            ("Type", "Application"),
            ("Name", "Vaccinazioni"),
            ("Categories", "Office;MedicalSoftware;"),
            ("Icon", ARGS.app_id),
            ("Terminal", "false"),
        ]
        for key, value in expected:
            with self.subTest(key=key):
                self.assertEqual(entry.get(key), value)
        self.assertRegex(entry.get("Comment", ""), r"\w+ dell'ambulatorio")
        self.assertIn("usr/bin/" + entry["Exec"].split()[0], self.files)

    def test_metainfo_is_valid_and_names_the_desktop_entry_and_the_version(self):
        path = self.data("metainfo/%s.metainfo.xml" % ARGS.app_id)
        validate = run(["appstreamcli", "validate", "--no-net", path])
        self.assertEqual(validate.returncode, 0, validate.stdout + validate.stderr)
        component = ElementTree.parse(path).getroot()
        self.assertEqual(component.findtext("id"), ARGS.app_id)
        launchable = component.findtext("launchable")
        self.assertIn("usr/share/applications/" + launchable, self.files)
        self.assertEqual(component.find("releases/release").get("version"), ARGS.version)
        self.assertIn("usr/bin/" + component.findtext("provides/binary"), self.files)

    def test_man_page_renders_without_warnings_and_holds_the_whole_help(self):
        page = self.data("man/man1/vaccinazioni.1.gz")
        with gzip.open(page, "rt", encoding="ascii") as source:
            roff = source.read()
        groff = run(["groff", "-man", "-Tutf8", "-ww", "-z"], input=roff)
        self.assertEqual((groff.returncode, groff.stderr), (0, ""))
        man = run(["man", "-l", page], env=clean_environment(self.home, MANWIDTH="100"))
        self.assertEqual((man.returncode, man.stderr), (0, ""))
        shown = man.stdout
        self.assertIn("vaccinazioni " + ARGS.version, shown)
        help_text = self.batch_help()
        options = sorted(set(re.findall(r"(?<![\w-])--?[a-z][a-z0-9-]*", help_text)))
        self.assertIn("--utente", options)
        for option in options:
            with self.subTest(option=option):
                found = re.search(r"(?<![\w-])%s(?![\w-])" % re.escape(option), shown)
                self.assertTrue(found, option + " is not on the page")
        # Every word of the help, in its order (after "Uso:", which is SINTASSI).
        words = iter(shown.split())
        missing = [word for word in help_text.split()[1:] if word not in words]
        self.assertEqual(missing[:8], [], "the page lacks these words of the help and the rest")

    def test_unpacked_program_prints_its_batch_help(self):
        self.assertTrue(self.batch_help().startswith("Uso: vaccinazioni --batch "))

    def test_unpacked_program_holds_no_path_of_the_source_or_the_build(self):
        with open(self.program, "rb") as program:
            body = program.read()
        for tree in (ARGS.source, ARGS.build):
            with self.subTest(tree=tree):
                self.assertNotIn(os.path.realpath(tree).encode(), body)

    def test_unpacked_program_exports_a_demo_practice_with_the_package_sheets(self):
        host = os.path.join(self.scratch, "practice/host")
        registry = os.path.join(self.scratch, "practice/registry.reg")
        demo = run([ARGS.demo, "--out", host, "--registry", registry, "--patients", "300",
                    "--xslt", self.data("vaccinazioni/xslt")],
                   env=clean_environment(self.home))
        self.assertEqual(demo.returncode, 0, demo.stderr)
        self.assertEqual(sorted(os.listdir(os.path.join(host, "xslt"))),
                         sorted(os.listdir(self.data("vaccinazioni/xslt"))))
        out = os.path.join(self.scratch, "sera")
        os.makedirs(out)
        files = {option: os.path.join(out, name) for option, name in
                 (("--riepilogo", "riepilogo.pdf"), ("--excel-totali", "totali.xls"),
                  ("--excel", "vaccinazioni.xls"))}
        command = [self.program, "--batch", "--utente", TITOLARE, "--comando", "estrai",
                   "--tipo", "influenzale"]
        for option, path in files.items():
            command += [option, path]
        batch = run(command, input=PASSWORD + "\n", cwd=self.scratch,
                    env=clean_environment(self.home, VACCINAZIONI_REGISTRY=registry))
        self.assertEqual(batch.returncode, 0, batch.stdout + batch.stderr)
        for path in files.values():
            with self.subTest(file=os.path.basename(path)):
                self.assertIn(path, batch.stdout)
                with open(path, "rb") as written:
                    head = written.read(8)
                if path.endswith(".pdf"):
                    self.assertEqual(head[:5], b"%PDF-")
                else:
                    self.assertEqual(head, b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1")
        text = run(["pdftotext", files["--riepilogo"], "-"]).stdout
        self.assertIn("Di Matteo", text)


def main():
    global ARGS
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True, help="the build directory (CPackConfig.cmake)")
    parser.add_argument("--source", required=True, help="the source directory")
    parser.add_argument("--version", required=True, help="the program's version")
    parser.add_argument("--app-id", required=True, help="the desktop entry's id")
    parser.add_argument("--demo", required=True, help="the demo practice generator")
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
