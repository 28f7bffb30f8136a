"""A test run (./test) ended by a signal leaves nothing running.

Each case runs ./test on a stand-in build folder (a CMake project without a
language whose two tests write their process number and wait), with a
cluster of its own on a free port in a temporary folder of its own; once
both tests run, it sends the signal to ./test alone and checks that every
process the run started (ctest, the two tests, the watchdog, the cluster's
server) ends and the cluster's folder goes. It signals nothing but the run
it started; what a failing case leaves it ends itself, process by process.
"""

import glob
import os
import shutil
import signal
import socket
import subprocess
import tempfile
import time
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
WAIT_S = 120

STANDIN = """cmake_minimum_required(VERSION 3.25)
project(standin NONE)
enable_testing()
foreach(n 1 2)
  add_test(NAME waits${n} COMMAND sh -c "echo $$ > {folder}/waits${n}.pid; exec sleep 900")
endforeach()
"""


def wait_for(condition, seconds=WAIT_S):
    """Whether `condition` came true within `seconds` (asked every 50 ms)."""
    end = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > end:
            return False
        time.sleep(0.05)
    return True


def started_at(pid):
    """The start time of process `pid` (None when it is gone or a zombie)."""
    try:
        with open(f"/proc/{pid}/stat", encoding="latin-1") as f:
            fields = f.read().rsplit(")", 1)[1].split()
    except OSError:
        return None
    return None if fields[0] == "Z" else fields[19]


def children():
    """Each process number with the numbers of its children."""
    tree = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat", encoding="latin-1") as f:
                    parent = int(f.read().rsplit(")", 1)[1].split()[1])
            except (OSError, IndexError, ValueError):
                continue
            tree.setdefault(parent, []).append(int(entry))
    return tree


def with_descendants(pids):
    """`pids` and every process below them, each with its start time."""
    tree, found, pending = children(), {}, list(pids)
    while pending:
        pid = pending.pop()
        start = started_at(pid)
        if start is not None and pid not in found:
            found[pid] = start
            pending.extend(tree.get(pid, []))
    return found


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class RunEnded(unittest.TestCase):
    def setUp(self):
        # Under /tmp with a short name: the cluster's socket lies in it.
        self.folder = tempfile.mkdtemp(prefix="corvanel-run.", dir="/tmp")
        self.addCleanup(shutil.rmtree, self.folder, True)
        # The cluster's owner (another user when run as root) goes through it.
        os.chmod(self.folder, 0o755)
        self.tmp = os.path.join(self.folder, "tmp")
        os.mkdir(self.tmp, 0o755)
        source, self.build = os.path.join(self.folder, "src"), os.path.join(self.folder, "build")
        os.mkdir(source)
        with open(os.path.join(source, "CMakeLists.txt"), "w", encoding="utf-8") as f:
            f.write(STANDIN.replace("{folder}", self.folder))
        subprocess.run(["cmake", "-S", source, "-B", self.build, "-G", "Ninja"], check=True,
                       stdout=subprocess.DEVNULL)
        self.started = {}  # every process of the runs, with its start time
        self.addCleanup(self.end_what_is_left)

    def left(self):
        """The processes of the runs still running."""
        return [pid for pid, start in self.started.items() if started_at(pid) == start]

    def clusters(self):
        return glob.glob(os.path.join(self.tmp, "corvanel-pg.*"))

    def end_what_is_left(self):
        for pid in self.left():
            os.kill(pid, signal.SIGKILL)
        for folder in self.clusters():
            subprocess.run([os.path.join(ROOT, "tools", "test_server.sh"), "stop", folder],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def test_a_run_ended_by_any_signal_leaves_no_process_or_cluster(self):
        for sig in (signal.SIGTERM, signal.SIGKILL):
            with self.subTest(signal=sig.name):
                self.end_what_is_left()  # of a case that failed
                for pid_file in glob.glob(os.path.join(self.folder, "*.pid")):
                    os.remove(pid_file)
                environment = dict(os.environ, CORVANEL_BUILD_DIR=self.build, CORVANEL_JOBS="2",
                                   CORVANEL_TEST_PGPORT=str(free_port()), TMPDIR=self.tmp)
                environment.pop("CORVANEL_TEST_SERVER", None)
                with open(os.path.join(self.folder, f"{sig.name}.log"), "wb") as log:
                    run = subprocess.Popen([os.path.join(ROOT, "test")], env=environment, stdout=log,
                                           stderr=subprocess.STDOUT, start_new_session=True)
                pid_files = [os.path.join(self.folder, f"waits{n}.pid") for n in (1, 2)]

                def both_wait():
                    return all(os.path.exists(p) and os.path.getsize(p) > 0 for p in pid_files)

                self.assertTrue(wait_for(lambda: both_wait() or run.poll() is not None))
                self.assertIsNone(run.poll(), self.log(sig))
                self.assertTrue(both_wait())
                [cluster] = self.clusters()
                with open(os.path.join(cluster, "data", "postmaster.pid"), encoding="ascii") as f:
                    server = int(f.readline())
                started = with_descendants([run.pid, server])
                self.started.update(started)
                for pid_file in pid_files:
                    with open(pid_file, encoding="ascii") as f:
                        self.assertIn(int(f.read()), started)
                self.assertGreaterEqual(len(started), 6)

                os.kill(run.pid, sig)
                run.wait(WAIT_S)
                self.assertTrue(wait_for(lambda: not self.left() and not self.clusters()),
                                f"left: {self.left()} {self.clusters()}\n{self.log(sig)}")

    def log(self, sig):
        with open(os.path.join(self.folder, f"{sig.name}.log"), encoding="utf-8", errors="replace") as f:
            return f.read()


if __name__ == "__main__":
    unittest.main()
