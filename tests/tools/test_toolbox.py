"""How the toolbox is made, found again and done without."""

import os
import signal
import subprocess

from sandbox import SandboxTest


class Making(SandboxTest):
    def assert_whole(self):
        toolbox = self.sandbox.toolbox()
        self.assertTrue((toolbox / "usr/bin/whole").exists())
        self.assertEqual([entry.name for entry in toolbox.parent.iterdir() if ".building" in entry.name], [])

    def test_is_made_once(self):
        self.assertEqual(self.dev("exec", "true").returncode, 0)
        self.assertEqual(self.dev("exec", "true").returncode, 0)
        self.assertEqual(len(self.sandbox.called("mmdebstrap")), 1)
        self.assert_whole()

    def test_is_told_the_packages_and_the_mirror(self):
        packages = self.sandbox.checkout / "tools" / "toolbox-packages.txt"
        packages.write_text("# tools\nb-package\n\na-package # why\n", encoding="utf-8")
        self.dev("exec", "true")
        call = self.sandbox.called("mmdebstrap")[0]
        self.assertIn(" --include=a-package,b-package ", call)
        self.assertTrue(call.endswith(" file:/no/mirror"), call)

    def test_dry_run_makes_nothing(self):
        process = self.dev("--dry-run", "build")
        self.assertEqual((process.err, process.returncode), ("", 0))
        self.assertIn("mmdebstrap", process.out.splitlines()[0])
        self.assertEqual(process.out.splitlines()[1:], ["$ cmake --preset release", "$ cmake --build --preset release"])
        self.assertFalse(self.sandbox.cache.exists())

    def test_password_of_the_mirror_is_not_shown(self):
        process = self.dev("--dry-run", "build", KVX_DEBIAN_MIRROR="http://me:secret@mirror/debian")
        self.assertIn("http://***@mirror/debian", process.out)
        self.assertNotIn("secret", process.out + process.err)

    def test_without_root_the_files_become_our_own(self):
        process = self.dev("exec", "true", FAKE_UID="1000")
        self.assertEqual(process.returncode, 0, process.err)
        self.assertIn(" --format=tar ", self.sandbox.called("mmdebstrap")[0])
        self.assert_whole()

    def test_another_package_list_makes_another_toolbox(self):
        packages = self.sandbox.checkout / "tools" / "toolbox-packages.txt"
        self.dev("exec", "true")
        first = self.sandbox.toolbox()
        text = packages.read_text(encoding="utf-8")

        packages.write_text("# another comment\n" + text, encoding="utf-8")
        self.assertEqual(self.sandbox.toolbox(), first)
        packages.write_text(text + "another-package\n", encoding="utf-8")
        self.assertNotEqual(self.sandbox.toolbox(), first)

        self.dev("exec", "true")
        self.assertEqual(len(self.sandbox.called("mmdebstrap")), 2)
        self.assertTrue((first / "usr/bin/whole").exists())

    def test_another_recipe_makes_another_toolbox(self):
        first = self.sandbox.toolbox()
        with (self.sandbox.checkout / "tools" / "toolbox-build").open("a", encoding="utf-8") as script:
            script.write("# another option\n")
        self.assertNotEqual(self.sandbox.toolbox(), first)


class Interrupted(SandboxTest):
    def start_up_to_gate(self, *words):
        """A call of ./dev that stands in the middle of making the toolbox, and the gate that holds it there."""
        gate = self.sandbox.base / "gate"
        os.mkfifo(gate)
        process = self.sandbox.start(*words, MMDEBSTRAP_GATE=str(gate))
        # Opening a pipe for writing waits for its reader.
        return process, os.open(gate, os.O_WRONLY)

    def kill(self, process):
        os.killpg(process.pid, signal.SIGKILL)
        process.communicate()

    def test_killed_build_is_not_taken_for_whole(self):
        process, gate = self.start_up_to_gate("exec", "true")
        toolbox = self.sandbox.toolbox()
        self.kill(process)
        os.close(gate)
        self.assertFalse(toolbox.exists())
        self.assertTrue(toolbox.with_name(toolbox.name + ".building").exists())

        self.assertEqual(self.dev("exec", "true").returncode, 0)
        self.assertTrue((toolbox / "usr/bin/whole").exists())
        self.assertFalse(toolbox.with_name(toolbox.name + ".building").exists())

    def test_leftovers_of_another_key_are_removed_when_their_builder_is_dead(self):
        process, gate = self.start_up_to_gate("exec", "true")
        stale = self.sandbox.toolbox()
        stale = stale.with_name(stale.name + ".building")
        with (self.sandbox.checkout / "tools" / "toolbox-packages.txt").open("a", encoding="utf-8") as packages:
            packages.write("another-package\n")

        self.assertEqual(self.dev("exec", "true").returncode, 0)
        self.assertTrue(stale.exists(), "its builder still lives")
        self.kill(process)
        os.close(gate)

        with (self.sandbox.checkout / "tools" / "toolbox-packages.txt").open("a", encoding="utf-8") as packages:
            packages.write("a-third-package\n")
        self.assertEqual(self.dev("exec", "true").returncode, 0)
        self.assertFalse(stale.exists())

    def test_two_builds_at_once_make_one_toolbox(self):
        first, gate = self.start_up_to_gate("exec", "echo", "first")
        second = self.sandbox.start("exec", "echo", "second")
        waiting = ""
        while "waiting for another build" not in waiting:
            line = second.stderr.readline()
            self.assertNotEqual(line, "", "the second call ended instead of waiting: " + waiting)
            waiting += line
        os.write(gate, b"go\n")
        os.close(gate)
        self.assertEqual(first.communicate()[0], "first\n")
        self.assertEqual(second.communicate()[0], "second\n")
        self.assertEqual((first.returncode, second.returncode), (0, 0))
        self.assertEqual(len(self.sandbox.called("mmdebstrap")), 1)

    def test_failed_build_leaves_nothing(self):
        self.dev("exec", "true", MMDEBSTRAP_FAILS="disk full")
        left = sorted(entry.name for entry in (self.sandbox.cache / "toolbox").iterdir())
        key = self.sandbox.toolbox().name
        self.assertEqual(left, [f"{key}.lock", f"{key}.log"])


class Registries(SandboxTest):
    """How the machine reaches package registries holds in the toolbox."""

    CERTIFICATES = "/etc/ssl/certs/ca-certificates.crt"

    def setUp(self):
        super().setUp()
        self.toolbox = self.sandbox.base / "a toolbox"
        for folder in ("etc/ssl/certs", "usr/bin"):
            (self.toolbox / folder).mkdir(parents=True)
        self.sandbox.fake("bwrap", 'printf "%s\\n" "$@"\n')

    def enter(self, **changes):
        """The variables inside, and by its place each file and folder from outside, after the option that binds it."""
        process = self.sandbox.run_script("tools/toolbox-enter", str(self.toolbox), "true", **changes)
        self.assertEqual((process.err, process.returncode), ("", 0))
        words = process.out.splitlines()
        triples = list(zip(words, words[1:], words[2:]))
        binds = {inside: (option, outside) for option, outside, inside in triples if option.startswith("--ro-bind")}
        return {name: value for option, name, value in triples if option == "--setenv"}, binds

    def test_variables_of_pip_and_proxies_pass(self):
        passed = {name: f"value of {name}" for name in ("PIP_INDEX_URL", "PIP_CERT", "PIP_FIND_LINKS")}
        for name in ("http_proxy", "https_proxy", "no_proxy"):
            passed |= {name: "in lower case", name.upper(): "in upper case"}
        variables, _ = self.enter(**passed, PYTHONPATH="/odd", CXXFLAGS="-O9")
        self.assertEqual(variables, variables | passed)
        self.assertEqual({"PYTHONPATH", "CXXFLAGS"} & set(variables), set())

    def test_settings_of_pip(self):
        named = self.sandbox.base / "named.conf"
        own = self.sandbox.base / ".config/pip/pip.conf"
        for path, changes in (
            (self.sandbox.base / ".pip/pip.conf", {}),
            (own, {}),
            (self.sandbox.base / "settings/pip/pip.conf", {"XDG_CONFIG_HOME": str(self.sandbox.base / "settings")}),
            (named, {"PIP_CONFIG_FILE": str(named)}),
        ):
            with self.subTest(path=path):
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_text("", encoding="utf-8")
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
        self.assertNotIn(self.CERTIFICATES, self.enter()[1], "there is no place for them")
        (self.toolbox / self.CERTIFICATES[1:]).touch()
        # Where the machine has none, bwrap passes over them.
        self.assertEqual(self.enter()[1][self.CERTIFICATES], ("--ro-bind-try", self.CERTIFICATES))


class FallingBack(SandboxTest):
    def assert_falls_back(self, reason, **changes):
        process = self.dev("build", **changes)
        said = [line for line in process.err.splitlines() if line.startswith("./dev: no toolbox")]
        sentence = f"./dev: no toolbox here: {reason}; using this machine's own packages, as --native does"
        self.assertEqual(said, [sentence])
        self.assertEqual(process.returncode, 0)
        self.assertEqual(
            self.sandbox.called("cmake"), ["cmake --preset native-release", "cmake --build --preset native-release"]
        )

    def without(self, program):
        """A PATH on which the program is not to be found; links stand for all others."""
        (self.sandbox.fakes / program).unlink()
        folder = self.sandbox.base / "others"
        folder.mkdir()
        for directory in ("/usr/bin", "/bin"):
            for entry in os.scandir(directory):
                link = folder / entry.name
                if entry.name != program and not link.is_symlink():
                    link.symlink_to(entry.path)
        return f"{self.sandbox.fakes}:{folder}"

    def test_toolbox_cannot_be_made(self):
        log = self.sandbox.cache / "toolbox" / f"{self.sandbox.toolbox().name}.log"
        self.assert_falls_back(
            f"mmdebstrap failed (E: cannot create a namespace; its output: {log})",
            MMDEBSTRAP_FAILS="cannot create a namespace",
        )

    def test_toolbox_cannot_be_entered(self):
        self.assert_falls_back(
            "it cannot be entered (bwrap: No permissions to create new namespace)",
            BWRAP_FAILS="No permissions to create new namespace",
        )

    def test_bubblewrap_is_missing_and_nobody_may_install_it(self):
        self.assert_falls_back("bubblewrap is not installed", PATH=self.without("bwrap"), FAKE_UID="1000")

    def test_root_installs_what_is_missing(self):
        fake = self.sandbox.fakes / "mmdebstrap"
        stored = self.sandbox.base / "stored"
        stored.write_text(fake.read_text(encoding="utf-8"), encoding="utf-8")
        path = self.without("mmdebstrap")
        self.sandbox.fake("apt-get", f"""
            if [[ $1 == install ]]; then
                cp '{stored}' '{fake}' && chmod +x '{fake}'
            fi
        """)
        process = self.dev("exec", "echo", "entered", PATH=path)
        self.assertEqual((process.out, process.returncode), ("entered\n", 0), process.err)
        self.assertEqual(
            self.sandbox.called("apt-get"),
            [
                "apt-get update",
                "apt-get install -y --no-install-recommends mmdebstrap bubblewrap debian-archive-keyring",
            ],
        )

    def test_can_be_forbidden(self):
        process = self.dev("build", BWRAP_FAILS="no", KVX_NO_FALLBACK="1")
        self.assertEqual(
            process.err.splitlines()[-1],
            "./dev: no toolbox here: it cannot be entered (bwrap: no); "
            "KVX_NO_FALLBACK forbids this machine's own packages in its place",
        )
        self.assertEqual((process.returncode, self.sandbox.called("cmake")), (1, []))


class NativePackages(SandboxTest):
    def test_root_installs_what_is_missing(self):
        process = self.dev("--native", "build", MISSING_PACKAGES="cmake qt6-base-dev")
        self.assertEqual(process.returncode, 0)
        self.assertEqual(
            self.sandbox.called("apt-get"),
            ["apt-get update", "apt-get install -y --no-install-recommends cmake qt6-base-dev"],
        )

    def test_nothing_missing_installs_nothing(self):
        self.assertEqual(self.dev("--native", "build").returncode, 0)
        self.assertEqual(self.sandbox.called("apt-get"), [])
        self.assertEqual(self.sandbox.called("mmdebstrap"), [])

    def test_others_are_told(self):
        process = self.dev("--native", "build", MISSING_PACKAGES="cmake", FAKE_UID="1000")
        self.assertEqual(
            (process.err, process.returncode),
            ("./dev: missing for a native build: cmake (as root: apt-get install cmake)\n", 2),
        )


class Mirror(SandboxTest):
    def mirror(self, *targets):
        lines = "\n".join(targets)
        self.sandbox.fake("apt-get", f"cat <<'END'\n{lines}\nEND\n")
        release = self.sandbox.base / "os-release"
        release.write_text("NAME=Debian\nVERSION_CODENAME=bookworm\n", encoding="utf-8")
        return subprocess.run(
            [self.sandbox.checkout / "tools" / "apt-mirror"],
            env=self.sandbox.environment(KVX_DEBIAN_MIRROR=None, KVX_OS_RELEASE=str(release)),
            stdout=subprocess.PIPE,
            text=True,
            check=False,
        )

    def test_origin_decides_when_lists_are_there(self):
        found = self.mirror(
            "main|Other/Other|bookworm|http://other/",
            "main|Debian/Debian-Security|bookworm-security|http://mirror/debian-security/",
            "contrib|Debian/Debian|bookworm|http://mirror/contrib/",
            "main|Debian/Debian|bookworm|http://mirror/debian/",
        )
        self.assertEqual((found.stdout, found.returncode), ("http://mirror/debian/\n", 0))

    def test_release_decides_before_lists_were_fetched(self):
        found = self.mirror(
            "main|/|other|http://other/",
            "main|/|bookworm-security|http://mirror/debian-security/",
            "main|/|bookworm|http://mirror/debian/",
        )
        self.assertEqual((found.stdout, found.returncode), ("http://mirror/debian/\n", 0))

    def test_none_is_an_error(self):
        found = self.mirror("main|Ubuntu/Ubuntu|noble|http://other/")
        self.assertEqual((found.stdout, found.returncode), ("", 1))
