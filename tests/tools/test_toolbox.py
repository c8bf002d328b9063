"""How the toolbox is made, found again and done without."""

import os
import shutil

from sandbox import SandboxTest

PACKAGES = "tools/toolbox-packages.txt"
CERTIFICATES = "/etc/ssl/certs/ca-certificates.crt"


class Making(SandboxTest):
    cache_folder = "toolbox"

    def made(self):
        return len(self.called("mmdebstrap"))

    def enter(self, **changes):
        """Makes the toolbox unless it is there; returns its folder, which is whole and the only new one."""
        process = self.run_tool("exec", "true", **changes)
        self.assertEqual(process.returncode, 0, process.err)
        toolbox = self.toolbox()
        self.assertTrue((toolbox / "usr/bin/whole").exists())
        self.assertNotIn(toolbox.with_suffix(".building"), self.left())
        return toolbox

    def test_is_made_once_for_each_list_and_recipe(self):
        first = self.enter()
        self.append(PACKAGES, "# another comment\n")
        self.assertEqual((self.enter(), self.made()), (first, 1))
        self.append(PACKAGES, "another-package\n")
        second = self.enter()
        self.append("tools/toolbox-build")
        self.assertEqual((self.made(), len({first, second, self.enter()})), (2, 3))
        self.assertTrue((first / "usr/bin/whole").exists())

    def test_packages_and_mirror(self):
        self.write(self.checkout / PACKAGES, "# tools\nb-package\n\na-package # why\n")
        self.enter()
        (call,) = self.called("mmdebstrap")
        self.assertIn(" --include=a-package,b-package ", call)
        self.assertTrue(call.endswith(" file:/no/mirror"), call)

    def test_without_root_the_files_become_our_own(self):
        self.enter(FAKE_UID="1000")
        self.assertIn(" --format=tar ", self.called("mmdebstrap")[0])

    def test_dry_run_makes_nothing_and_hides_the_mirrors_password(self):
        process = self.run_tool("--dry-run", "build", KVX_DEBIAN_MIRROR="http://me:secret@mirror/debian")
        first, *others = process.out.splitlines()
        self.assertIn("mmdebstrap", first)
        self.assertIn("http://***@mirror/debian", first)
        self.assertEqual(others, ["$ cmake --preset release", "$ cmake --build --preset release"])
        self.assertEqual((process.err, process.returncode), ("", 0))
        self.assertNotIn("secret", process.out)
        self.assertFalse(self.cache.exists())

    def test_failed_build_leaves_nothing(self):
        self.run_tool("exec", "true", MMDEBSTRAP_FAILS="disk full")
        self.assertTrue(self.toolbox().with_suffix(".log").exists())
        self.assertEqual(self.left(), [])


class EnteringTest(SandboxTest):
    tool = "tools/toolbox-enter"

    def setUp(self):
        super().setUp()
        self.root = self.base / "a toolbox"
        for folder in ("etc/ssl/certs", "usr/bin"):
            (self.root / folder).mkdir(parents=True)
        self.fake("bwrap", 'printf "%s\\n" "$@"\n')

    def enter(self, *options, **changes):
        """The variables inside, and by its place each file and folder from outside, after the option that binds it."""
        process = self.run_tool(*options, self.root, "true", **changes)
        self.assertEqual((process.err, process.returncode), ("", 0))
        words = process.out.splitlines()
        triples = list(zip(words, words[1:], words[2:]))
        binds = {inside: (option, outside) for option, outside, inside in triples if "bind" in option}
        return {name: value for option, name, value in triples if option == "--setenv"}, binds


class Display(EnteringTest):
    """What a program that opens windows has of the user's session, and no other command has."""

    def setUp(self):
        super().setUp()
        self.runtime = self.base / "run"
        self.runtime.mkdir()
        self.session = {
            "DISPLAY": ":9",
            "XAUTHORITY": str(self.write("authority")),
            "WAYLAND_DISPLAY": "wayland-9",
            "XDG_RUNTIME_DIR": str(self.runtime),
            "XDG_SESSION_TYPE": "wayland",
            "DBUS_SESSION_BUS_ADDRESS": f"unix:path={self.runtime}/bus",
            "QT_QPA_PLATFORM": "xcb",
        }

    def test_is_the_users(self):
        variables, binds = self.enter("--display", **self.session, PYTHONPATH="/odd", QT_PLUGIN_PATH="/odd")
        home = str(self.base)
        self.assertEqual(variables, variables | self.session | {"HOME": home})
        self.assertEqual({"PYTHONPATH", "QT_PLUGIN_PATH"} & set(variables), set())
        for folder in (home, str(self.runtime)):
            self.assertEqual(binds[folder], ("--bind", folder))
        self.assertEqual(binds[self.session["XAUTHORITY"]], ("--ro-bind", self.session["XAUTHORITY"]))
        # What is bound later is seen: the toolboxes stay as they are.
        places = list(binds)
        toolboxes = str(self.cache / "toolbox")
        self.assertEqual(binds[toolboxes], ("--ro-bind", toolboxes))
        self.assertLess(places.index(home), places.index(toolboxes))

    def test_other_commands_have_none(self):
        variables, binds = self.enter(**self.session)
        self.assertEqual(set(self.session) & set(variables), set())
        self.assertEqual({str(self.base), *self.session.values()} & set(binds), set())
        self.assertEqual(variables["HOME"], str(self.cache / "home"))

    def test_parts_that_are_missing(self):
        for changes in ({"HOME": None}, {"HOME": "/"}, {"XAUTHORITY": "/none", "XDG_RUNTIME_DIR": "/none"}):
            with self.subTest(changes):
                variables, binds = self.enter("--display", DISPLAY=":9", **changes)
                self.assertEqual(variables["DISPLAY"], ":9")
                self.assertEqual({"", "/", "/none"} & set(binds), set())


class Registries(EnteringTest):
    """How the machine reaches package registries holds in the toolbox."""

    def test_variables_of_pip_and_proxies_pass(self):
        passed = {name: f"value of {name}" for name in ("PIP_INDEX_URL", "PIP_CERT", "PIP_FIND_LINKS")}
        for name in ("http_proxy", "https_proxy", "no_proxy"):
            passed |= {name: "in lower case", name.upper(): "in upper case"}
        variables, _ = self.enter(**passed, PYTHONPATH="/odd", CXXFLAGS="-O9")
        self.assertEqual(variables, variables | passed)
        self.assertEqual({"PYTHONPATH", "CXXFLAGS"} & set(variables), set())

    def test_settings_of_pip(self):
        for name, changes in {
            ".pip/pip.conf": {},
            ".config/pip/pip.conf": {},
            "settings/pip/pip.conf": {"XDG_CONFIG_HOME": str(self.base / "settings")},
            "named.conf": {"PIP_CONFIG_FILE": str(self.base / "named.conf")},
        }.items():
            with self.subTest(name):
                path = self.write(name)
                variables, binds = self.enter(**changes)
                self.assertEqual(binds["/pip.conf"], ("--ro-bind", str(path)))
                self.assertEqual(variables["PIP_CONFIG_FILE"], "/pip.conf")

    def test_machine_has_none(self):
        for changes in ({}, {"HOME": None}):
            variables, binds = self.enter(**changes)
            # The machine that the test runs on may have this one.
            found = ("--ro-bind", "/etc/pip.conf") if os.path.isfile("/etc/pip.conf") else None
            self.assertEqual(binds.get("/pip.conf"), found)
            self.assertEqual([name for name in variables if name.startswith("PIP_")], ["PIP_CONFIG_FILE"] if found else [])
            self.assertEqual([name for name in variables if name.lower().endswith("_proxy")], [])

    def test_certificates(self):
        self.assertNotIn(CERTIFICATES, self.enter()[1], "there is no place for them")
        (self.root / CERTIFICATES[1:]).touch()
        # Where the machine has none, bwrap passes over them.
        self.assertEqual(self.enter()[1][CERTIFICATES], ("--ro-bind-try", CERTIFICATES))


class FallingBack(SandboxTest):
    def without(self, program):
        """A PATH on which the program is not to be found; links replace all others."""
        (self.fakes / program).unlink()
        folder = self.base / "others"
        folder.mkdir()
        for directory in ("/usr/bin", "/bin"):
            for entry in os.scandir(directory):
                link = folder / entry.name
                if entry.name != program and not link.is_symlink():
                    link.symlink_to(entry.path)
        return f"{self.fakes}:{folder}"

    def test_native_packages_take_its_place(self):
        log = self.cache / "toolbox" / f"{self.toolbox().name}.log"
        native = ["cmake --preset native-release", "cmake --build --preset native-release"]
        for reason, changes in {
            f"mmdebstrap failed (E: no namespace; all output: {log})": {"MMDEBSTRAP_FAILS": "no namespace"},
            "it cannot be entered (bwrap: No permissions)": {"BWRAP_FAILS": "No permissions"},
            "bubblewrap is not installed": {"FAKE_UID": "1000"},
        }.items():
            with self.subTest(reason):
                if "bubblewrap" in reason:
                    changes["PATH"] = self.without("bwrap")
                self.calls.unlink(missing_ok=True)
                process = self.run_tool("build", **changes)
                said = [line for line in process.err.splitlines() if line.startswith("./dev: no toolbox")]
                sentence = f"./dev: no toolbox here: {reason}; using this machine's own packages, as --native does"
                self.assertEqual((said, process.returncode), ([sentence], 0))
                self.assertEqual(self.called("cmake"), native)

    def test_can_be_forbidden(self):
        process = self.run_tool("build", BWRAP_FAILS="no", KVX_NO_FALLBACK="1")
        sentence = ("./dev: no toolbox here: it cannot be entered (bwrap: no); "
                    "KVX_NO_FALLBACK forbids this machine's own packages in its place")
        self.assertEqual((process.err.splitlines()[-1], process.returncode), (sentence, 1))
        self.assertEqual(self.called("cmake"), [])

    def test_root_installs_what_is_missing(self):
        fake = self.fakes / "mmdebstrap"
        stored = shutil.copy(fake, self.base / "stored")
        path = self.without("mmdebstrap")
        self.fake("apt-get", f"[[ $1 != install ]] || {{ cp '{stored}' '{fake}'; }}\n")
        process = self.run_tool("exec", "echo", "entered", PATH=path)
        self.assertEqual((process.out, process.returncode), ("entered\n", 0), process.err)
        install = "apt-get install -y --no-install-recommends mmdebstrap bubblewrap debian-archive-keyring"
        self.assertEqual(self.called("apt-get"), ["apt-get update", install])


class NativePackages(SandboxTest):
    def test_root_installs_what_is_missing(self):
        for missing in ("", "cmake qt6-base-dev"):
            self.assertEqual(self.run_tool("--native", "build", MISSING_PACKAGES=missing).returncode, 0)
            install = ["apt-get update", f"apt-get install -y --no-install-recommends {missing}"] if missing else []
            self.assertEqual(self.called("apt-get"), install)
        self.assertEqual(self.called("mmdebstrap"), [])

    def test_others_read_what_is_missing(self):
        process = self.run_tool("--native", "build", MISSING_PACKAGES="cmake", FAKE_UID="1000")
        sentence = "./dev: missing for a native build: cmake (as root: apt-get install cmake)\n"
        self.assertEqual((process.err, process.returncode), (sentence, 2))


class Mirror(SandboxTest):
    tool = "tools/apt-mirror"

    def test_of_this_machines_apt(self):
        """Origin decides when lists are there, before that the release."""
        release = self.write("os-release", "NAME=Debian\nVERSION_CODENAME=bookworm\n")
        security = "|bookworm-security|http://mirror/debian-security/"
        found = ("http://mirror/debian/\n", 0)
        for targets, expected in (
            (["main|Other/Other|bookworm|http://other/", f"main|Debian/Debian-Security{security}",
              "contrib|Debian/Debian|bookworm|http://mirror/contrib/", "main|Debian/Debian|bookworm|http://mirror/debian/"], found),
            (["main|/|other|http://other/", f"main|/{security}", "main|/|bookworm|http://mirror/debian/"], found),
            (["main|Ubuntu/Ubuntu|noble|http://other/"], ("", 1)),
        ):
            lines = "\n".join(targets)
            self.fake("apt-get", f"cat <<'END'\n{lines}\nEND\n")
            process = self.run_tool(KVX_DEBIAN_MIRROR=None, KVX_OS_RELEASE=str(release))
            self.assertEqual((process.out, process.returncode), expected)
