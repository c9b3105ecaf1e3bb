# What the lab's real-time series share: the facility road (scripts/facility-road --hold) brought
# up in a folder of its own and held, what it holds read back (the lab's folder, the suite server's
# namespace, the installation, TNPDESK's host, the lab's settings, the active set's addresses), the
# boards' shells and front panels, and the road released at the end. A series makes one HeldRoad
# and reads the boards through it.
import os, re, shutil, subprocess, sys, tempfile, time

sys.dont_write_bytecode = True  # the shared modules leave no cache in the source tree
from board_shell import shell_at


def wait(what, seconds, step=0.2):
    """Whether `what()` came true within `seconds`, looked at every `step` (an OSError is a no)."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        try:
            if what():
                return True
        except OSError:
            pass
        time.sleep(step)
    return False


class HeldRoad:
    def __init__(self, src, build, prefix, keep_variable, before_release=None):
        # `keep_variable`: the setting that keeps the folder after a good run; `before_release`:
        # what the series undoes before the road lets its boards go (a stopped board continued).
        self.keep_variable = keep_variable
        self.before_release = before_release
        self.work = tempfile.mkdtemp(prefix=prefix)
        self.road = subprocess.Popen([os.path.join(src, "scripts/facility-road"), "--hold", build, self.work],
                                     stdout=open(os.path.join(self.work, "road.txt"), "w"), stderr=subprocess.STDOUT)
        held_file = os.path.join(self.work, "held")
        if not wait(lambda: os.path.exists(held_file) or self.road.poll() is not None, 900, 1):
            print("the road never held its boards", flush=True)
            self.finish(1)
        if self.road.poll() is not None:
            print("the road ended:", open(os.path.join(self.work, "road.txt")).read()[-2000:], flush=True)
            self.finish(1)
        held = dict(line.strip().split("=", 1) for line in open(held_file) if "=" in line)
        self.lab, self.srv, self.inst, self.tnp_host = held["lab"], held["srv"], held["inst"], held["tnp_host"]
        self.env = dict(line.strip().split("=", 1) for line in open(os.path.join(self.lab, "lab.env")) if "=" in line)
        self.active_ini = open(os.path.join(self.inst, "active", "active.ini")).read()

    def finish(self, code):
        """Releases the road, waits for it, removes the folder after a good run, and exits `code`."""
        if self.before_release is not None:
            self.before_release()
        open(os.path.join(self.work, "release"), "w").close()
        try:
            self.road.wait(timeout=120)
        except subprocess.TimeoutExpired:
            self.road.kill()
            self.road.wait()
        if code == 0 and not os.environ.get(self.keep_variable):
            shutil.rmtree(self.work, ignore_errors=True)
        else:
            print(f"kept for its logs: {self.work}", flush=True)
        sys.exit(code)

    def address(self, key):
        """The active set's address of the board of MAC `key`, or None."""
        m = re.search(rf"^{key}=([^ \n]*)", self.active_ini, re.M)
        return m.group(1) if m else None

    def shell(self, i, line, timeout=10):
        return shell_at(os.path.join(self.lab, f"b{i}", "shell"), line, timeout)

    def front(self, i, timeout=10):
        m = re.search(r"Board    : (.*)", self.shell(i, "frontPanelShow", timeout))
        return m.group(1).strip() if m else ""

    def active_board(self, timeout=10):
        """Board 1 or 2 of CTRLA's pair, whichever says it is active; None when neither answers so."""
        for i in (1, 2):
            try:
                if self.front(i, timeout).endswith(", ACTIVE"):
                    return i
            except OSError:
                pass
        return None

    def carried(self, i, level, output):
        """The input board i's crosspoint carries on physical `level` and `output`, or None."""
        m = re.search(rf"\n *{output} +([0-9]+)( |\n|$)", "\n" + self.shell(i, f"matrixShow {level},{output},1"))
        return int(m.group(1)) if m else None

    def settled(self):
        """One board of the pair active, the other its idle standby that has its table whole."""
        a, b = self.front(1), self.front(2)
        if a.endswith(", ACTIVE") and "IDLE (partner active)" in b:
            table = self.shell(2, "partnerTableShow")
        elif b.endswith(", ACTIVE") and "IDLE (partner active)" in a:
            table = self.shell(1, "partnerTableShow")
        else:
            return False
        # Idle and following: a board that has just lost the frame (to its partner's claim) reads
        # idle too until its tasks have seen it, and holds no table of the partner's yet.
        return ("Partner table: idle" in table and "Frame asked for a later own table 0" in table
                and "Follows the active board's status: yes" in table)
