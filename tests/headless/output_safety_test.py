"""Outputs that cannot be written: whatever was at the path before stays as it
was, the failure is reported with its script line, and the run goes on to its
own end and writes the rest of its outputs."""
import os
import resource
import signal
import stat
import subprocess
import tempfile
import time
import unittest

import harness
import check_program as check

TWO_KEYS = "wait 300\nkey a\nwait 500\nkey b\n"
TWO_KEYS_STATUS = check.exit_code(1, ord("b"))
NO_SPACE = "No space left on device"


def every_output_to(name):
    """A script that writes each kind of output to `name`, and the runner's
    own outputs to `name` too."""
    script = f"wait 300\nshot {name}\ndump {name}\ntext {name}\nkey a\nwait 500\nkey b\n"
    return script, ["--sound-log", name, "--text", name]


def unwritten(what, name, reason):
    return f"tessera-headless: cannot write {what} to '{name}': {reason}"


def all_unwritten(name, reason):
    return [unwritten("the shot (script line 2)", name, reason),
            unwritten("the dump (script line 3)", name, reason),
            unwritten("the text screen (script line 4)", name, reason),
            unwritten("the sound log", name, reason),
            unwritten("the text screen", name, reason)]


class TargetsThatAreNotFiles(unittest.TestCase):
    def test_a_full_device_is_reported_and_left_in_place(self):
        folder = tempfile.mkdtemp(prefix="tessera-")
        names = ["full-link"]
        os.symlink("/dev/full", os.path.join(folder, "full-link"))
        try:
            os.mknod(os.path.join(folder, "full"), 0o600 | stat.S_IFCHR, os.makedev(1, 7))
            names.append("full")
        except PermissionError:
            pass   # no device nodes here: the link to /dev/full stands in
        for name in names:
            with self.subTest(target=name):
                script, options = every_output_to(name)
                run = harness.run(script, options=options, folder=folder)
                self.assertEqual(run.status, TWO_KEYS_STATUS, run.stderr)
                self.assertEqual(run.stderr.splitlines(), all_unwritten(name, NO_SPACE))
        self.assertTrue(stat.S_ISCHR(os.stat("/dev/full").st_mode))
        self.assertEqual(os.readlink(os.path.join(folder, "full-link")), "/dev/full")
        if "full" in names:
            node = os.lstat(os.path.join(folder, "full"))
            self.assertTrue(stat.S_ISCHR(node.st_mode))
            self.assertEqual(node.st_rdev, os.makedev(1, 7))
        self.assertEqual(sorted(os.listdir(folder)), sorted(names + ["script.txt"]))

    def test_a_link_is_written_through_and_stays(self):
        folder = tempfile.mkdtemp(prefix="tessera-")
        with open(os.path.join(folder, "old.png"), "wb") as f:
            f.write(b"an older picture")
        os.symlink("old.png", os.path.join(folder, "shot.png"))
        os.symlink("elsewhere.json", os.path.join(folder, "dump.json"))   # leads to no file yet
        os.symlink("loop-b", os.path.join(folder, "loop-a"))
        os.symlink("loop-a", os.path.join(folder, "loop-b"))
        run = harness.run("wait 300\nshot shot.png\ndump dump.json\nshot loop-a\n" + TWO_KEYS, folder=folder)
        self.assertEqual(run.status, TWO_KEYS_STATUS, run.stderr)
        self.assertEqual(run.stderr.splitlines(), [
            unwritten("the shot (script line 4)", "loop-a", "Too many levels of symbolic links")])
        for link, target in [("shot.png", "old.png"), ("dump.json", "elsewhere.json"),
                             ("loop-a", "loop-b"), ("loop-b", "loop-a")]:
            self.assertEqual(os.readlink(run.path(link)), target)
        self.assertEqual((run.shot("old.png").width, run.shot("old.png").height), (320, 200))
        self.assertEqual(run.dump("elsewhere.json")["clock_ms"], 300)


class FullFileSystem(unittest.TestCase):
    """A small file system filled to the last byte: every rewrite fails part
    way, and each file there keeps its old contents."""

    OLD = {"keep.png": b"old picture", "keep.json": b"{\"old\": 1}\n", "keep.txt": b"old text\n",
           "sounds.log": b"0 10 100\n", "text.txt": b"old screen\n"}

    def setUp(self):
        self.mount = tempfile.mkdtemp(prefix="tessera-full-")
        self.addCleanup(os.rmdir, self.mount)
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", self.mount],
                                 capture_output=True, text=True, stdin=subprocess.DEVNULL)
        if mounted.returncode != 0:
            reason = "cannot mount a small file system here: " + mounted.stderr.strip()
            if os.environ.get("CI") == "true":
                self.fail(reason + " (CI runs as root, where this must work)")
            self.skipTest(reason)
        self.addCleanup(subprocess.run, ["umount", self.mount], stdin=subprocess.DEVNULL)
        for name, data in self.OLD.items():
            with open(os.path.join(self.mount, name), "wb") as f:
                f.write(data)
        filler = os.open(os.path.join(self.mount, "filler"), os.O_WRONLY | os.O_CREAT, 0o644)
        try:
            while True:
                os.write(filler, b"\0" * 512)
        except OSError:
            pass
        finally:
            os.close(filler)

    def test_every_output_fails_and_the_old_files_survive(self):
        at = lambda name: os.path.join(self.mount, name)
        script = f"wait 300\nshot {at('keep.png')}\ndump {at('keep.json')}\ntext {at('keep.txt')}\n" + TWO_KEYS
        run = harness.run(script, options=["--sound-log", at("sounds.log"), "--text", at("text.txt")])
        self.assertEqual(run.status, TWO_KEYS_STATUS, run.stderr)
        self.assertEqual(run.stderr.splitlines(), [
            unwritten("the shot (script line 2)", at("keep.png"), NO_SPACE),
            unwritten("the dump (script line 3)", at("keep.json"), NO_SPACE),
            unwritten("the text screen (script line 4)", at("keep.txt"), NO_SPACE),
            unwritten("the sound log", at("sounds.log"), NO_SPACE),
            unwritten("the text screen", at("text.txt"), NO_SPACE)])
        for name, data in self.OLD.items():
            with open(at(name), "rb") as f:
                self.assertEqual(f.read(), data, name)
        # No half-written file is left beside them.
        self.assertEqual(sorted(os.listdir(self.mount)), sorted([*self.OLD, "filler"]))

        # With room again, the same run replaces them all.
        os.remove(at("filler"))
        run = harness.run(script, options=["--sound-log", at("sounds.log"), "--text", at("text.txt")])
        self.assertEqual(run.stderr, "")
        self.assertEqual(run.dump(at("keep.json"))["clock_ms"], 300)
        self.assertEqual(run.text(at("text.txt"))[0], "TEXT MODE")
        self.assertEqual(sorted(os.listdir(self.mount)), sorted(self.OLD))


class ExistingFiles(unittest.TestCase):
    """A rewrite that fails part way: the runner may write no file larger than
    64 bytes (as a nearly full disk or a quota would allow), so the
    new shot and dump cannot be written whole."""

    LIMIT = 64

    @classmethod
    def limit_file_size(cls):
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)   # a failed write, not the end of the process
        resource.setrlimit(resource.RLIMIT_FSIZE, (cls.LIMIT, cls.LIMIT))

    def test_a_failed_rewrite_leaves_the_old_file_whole(self):
        folder = tempfile.mkdtemp(prefix="tessera-")
        old = {"keep.png": b"an older picture", "keep.json": b"{\"old\": true}\n"}
        for name, data in old.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
        script = os.path.join(folder, "script.txt")
        with open(script, "w") as f:
            f.write("wait 300\nshot keep.png\ndump keep.json\n" + TWO_KEYS)
        done = subprocess.run([harness.runner_path(), "--script", script], cwd=folder, capture_output=True,
                              stdin=subprocess.DEVNULL, timeout=120, preexec_fn=self.limit_file_size)
        self.assertEqual(done.returncode, TWO_KEYS_STATUS, done.stderr)
        self.assertEqual(done.stderr.decode().splitlines(), [
            unwritten("the shot (script line 2)", "keep.png", "File too large"),
            unwritten("the dump (script line 3)", "keep.json", "File too large")])
        for name, data in old.items():
            with open(os.path.join(folder, name), "rb") as f:
                self.assertEqual(f.read(), data, name)
        self.assertEqual(sorted(os.listdir(folder)), sorted([*old, "script.txt"]))


def wait_for_open(pid, path, timeout_s=60):
    """Until process `pid` has `path` open (a hang guard, not a measurement)."""
    deadline = time.monotonic() + timeout_s
    fds = f"/proc/{pid}/fd"
    while time.monotonic() < deadline:
        try:
            if any(os.readlink(os.path.join(fds, fd)) == path for fd in os.listdir(fds)):
                return True
        except FileNotFoundError:
            pass   # an fd closed while it was being looked at, or the process ended
        time.sleep(0.01)
    return False


class BrokenPipes(unittest.TestCase):
    def test_closed_standard_output_is_reported_and_the_outputs_written(self):
        folder = tempfile.mkdtemp(prefix="tessera-")
        script = os.path.join(folder, "script.txt")
        with open(script, "w") as f:
            f.write(TWO_KEYS)
        read_end, write_end = os.pipe()
        os.close(read_end)   # as in `tessera-headless ... | true`
        try:
            done = subprocess.run([harness.runner_path(), "--script", script, "--text", "text.txt",
                                   "--sound-log", "sounds.log"], cwd=folder, stdout=write_end,
                                  stderr=subprocess.PIPE, stdin=subprocess.DEVNULL, timeout=120)
        finally:
            os.close(write_end)
        self.assertEqual(done.returncode, TWO_KEYS_STATUS, done.stderr)
        self.assertEqual(done.stderr.decode(), "tessera-headless: some of the program's output could not be "
                                               "written to standard output\n")
        # The same outputs as a run whose standard output is read.
        read = harness.run(TWO_KEYS)
        for name in ["text.txt", "sounds.log"]:
            with open(os.path.join(folder, name), "rb") as f:
                self.assertEqual(f.read(), read.file(name), name)
        self.assertEqual(read.text_lines[0], "TEXT MODE")

    def test_a_fifo_whose_reader_has_gone_is_reported_and_the_run_goes_on(self):
        folder = tempfile.mkdtemp(prefix="tessera-")
        fifo = os.path.join(folder, "shot.png")
        os.mkfifo(fifo)
        reader = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
        # Fill the pipe, so that the runner's write waits for the reader.
        filler = os.open(fifo, os.O_WRONLY | os.O_NONBLOCK)
        try:
            while True:
                os.write(filler, b"\0" * 4096)
        except BlockingIOError:
            pass
        os.close(filler)
        script = os.path.join(folder, "script.txt")
        with open(script, "w") as f:
            f.write("wait 300\nshot shot.png\n" + TWO_KEYS)
        runner = subprocess.Popen([harness.runner_path(), "--script", script, "--text", "text.txt"], cwd=folder,
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE, stdin=subprocess.DEVNULL)
        try:
            opened = wait_for_open(runner.pid, fifo)
            os.close(reader)   # the reader goes away while the shot is being written
            stdout, stderr = runner.communicate(timeout=120)
        finally:
            if runner.poll() is None:
                runner.kill()
                runner.wait()
        self.assertTrue(opened, "the runner never opened the FIFO")
        self.assertEqual(runner.returncode, TWO_KEYS_STATUS, stderr)
        self.assertEqual(stderr.decode().splitlines(),
                         [unwritten("the shot (script line 2)", "shot.png", "Broken pipe")])
        self.assertIn(b"ending with 354", stdout)
        self.assertTrue(stat.S_ISFIFO(os.lstat(fifo).st_mode))
        with open(os.path.join(folder, "text.txt"), encoding="latin-1") as f:
            self.assertEqual(f.read().split("\n")[0], "TEXT MODE")


if __name__ == "__main__":
    unittest.main(verbosity=2)
