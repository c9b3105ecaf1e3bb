#!/usr/bin/env python3
# Real-time hang series in the namespace lab, as root: the facility road (scripts/facility-road
# --hold) brings up STUDIO's boards (CTRLA's pair, CTRLB) and holds them; this program stops the
# active board of CTRLA's pair (SIGSTOP of its routercontrol process, its supervisor left
# running) for d seconds, d from 1 to 5 in turn, and while it hangs asks it a take by ES over
# the LAN (SOFT1 to port 420, TX1) and one by TNP (TNPDESK to port 12345, MON2), each waiting in
# the stopped board's sockets. It then continues the board (SIGCONT) and says, per stop:
#   given up    whether the standby took the frame while the board hung, and after how long
#   answers     for each take: answered or not, and whether the frame carries it once settled
#               ("answered, not carried" is a take the woken board answered and did not switch)
#   reset       whether the woken board's watchdog reset it (its process started again)
#   back        whether the reset board took the frame back, and how long after its reset
# Measured in real time: the figures depend on the machine's load; nothing here is a test.
# usage (from the project's root, after ./run build, as root):
#   flock /tmp/corvane-lab.lock python3 bench/failover/lab-stop-series.py [BUILD] [stops]
# (LAB_STOP_SERIES_KEEP=1 keeps the lab's folder, with the boards' consoles, after a good run.)
import os, sys, time, signal, subprocess, re
sys.dont_write_bytecode = True  # the shared module leaves no cache in the source tree
from lab_road import HeldRoad, wait

usage = "usage: lab-stop-series.py [BUILD] [stops]   (BUILD: default build/; stops: default 10; as root)"
if any(a in ("-h", "--help") for a in sys.argv[1:]):
    print(usage)
    sys.exit(0)
if os.geteuid() != 0:
    sys.exit(f"lab-stop-series.py: the lab's namespaces need root\n{usage}")
src = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
build = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else os.path.join(src, "build")
if not os.access(os.path.join(build, "RouterControl/app/routercontrol"), os.X_OK):
    sys.exit(f"lab-stop-series.py: {build} holds no routercontrol: build first (./run build)\n{usage}")
try:
    stops = int(sys.argv[2]) if len(sys.argv) > 2 else 10
except ValueError:
    sys.exit(f"lab-stop-series.py: the number of stops is a whole number\n{usage}")

stopped_pid = None


def continue_stopped():
    if stopped_pid is not None:
        try:
            os.kill(stopped_pid, signal.SIGCONT)
        except ProcessLookupError:
            pass


road = HeldRoad(src, build, "lab-stop-series-", "LAB_STOP_SERIES_KEEP", continue_stopped)
work, lab, srv, inst, tnp_host, env = road.work, road.lab, road.srv, road.inst, road.tnp_host, road.env
finish, address, shell, carried, settled = road.finish, road.address, road.shell, road.carried, road.settled


def front(i):
    return road.front(i, 2)


def active_board():
    return road.active_board(2)


ips = {1: address("00000A0A010B"), 2: address("00000A0A010D")}


def board_pid(i):
    # The routercontrol process of board i (its supervisor, a shell, is left alone).
    pids = subprocess.run(["ip", "netns", "pids", env[f"board{i}"]], capture_output=True).stdout.decode().split()
    for pid in pids:
        try:
            if open(f"/proc/{pid}/comm").read().strip() == "routercontrol":
                return int(pid)
        except OSError:
            pass
    return None


# Each path: destination and two sources of its panel's sets, and the physical VIDEO output and
# inputs (CTRLA's crosspoint level 1) they are.
paths = {
    "ES": (2, (2, 3), 3, (3, 7)),   # TX1: CAM3, CAM4
    "TNP": (1, (1, 6), 2, (2, 6)),  # MON2: CAM2, BLACK
}
helper = os.path.join(work, "panel.py")
# The panels run in the server namespace: a helper that sends the take and prints the moment of
# the answer (this machine's monotonic clock) or "none" when none came within its wait.
open(helper, "w").write(r'''
import socket, sys, time
way, ip, source, destination, host, patience = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5], float(sys.argv[6])
try:
    if way == "ES":
        s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        s.connect((ip, 420))
        s.settimeout(patience)
        s.send(bytes.fromhex("01000100014553000100030b0001"))
        s.recv(2048)
        s.send(bytes([1, 0, 1, 0, 1, 0x45, 0x53, 0, 9, 0, 7, 0x42, 0, 0, 0, source, 0, destination]))
        s.recv(2048)
    else:
        s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        s.bind((host, 0))
        s.settimeout(patience)
        s.connect((ip, 12345))
        body = "N0TI\t%d\t%d\t0" % (destination, source)
        frame = "\001" + body + "%02X" % ((256 - sum(body.encode()) % 256) % 256) + "\004"
        s.send(frame.encode())
        got = b""
        while b"\004" not in got:
            chunk = s.recv(512)
            if not chunk:
                raise OSError("closed")
            got += chunk
    print(time.monotonic())
except OSError:
    print("none")
''')


def ask(way, board, source, destination, patience):
    return subprocess.Popen(["ip", "netns", "exec", srv, "python3", helper, way, ips[board], str(source),
                             str(destination), tnp_host, str(patience)], stdout=subprocess.PIPE)


counts = {"given up": 0, "not given up": 0, "answered, carried": 0, "answered, not carried": 0, "unanswered": 0,
          "reset": 0, "claimed back": 0}
for k in range(stops):
    d = 1 + k % 5
    act = active_board() if wait(settled, 90, 0.5) else None
    if act is None:
        print("no settled pair before stop", k + 1, flush=True)
        finish(1)
    sby = act ^ 3
    pid = board_pid(act)
    befores = {way: carried(act, 1, p[2]) for way, p in paths.items()}
    wanted = {way: p[3][1] if befores[way] == p[3][0] else p[3][0] for way, p in paths.items()}
    sources = {way: p[1][p[3].index(wanted[way])] for way, p in paths.items()}
    os.kill(pid, signal.SIGSTOP)
    stopped_pid = pid
    t0 = time.monotonic()
    asks = {way: ask(way, act, sources[way], paths[way][0], d + 8) for way in paths}
    given = None
    while time.monotonic() < t0 + d:
        try:
            if given is None and front(sby).endswith(", ACTIVE"):
                given = time.monotonic() - t0
        except OSError:
            pass
        time.sleep(0.05)
    os.kill(pid, signal.SIGCONT)
    stopped_pid = None
    woke = time.monotonic()
    answers = {}
    for way, p in asks.items():
        out = p.communicate()[0].decode().strip()
        answers[way] = None if out in ("", "none") else float(out) - woke
    reset = wait(lambda: board_pid(act) not in (None, pid), 20)
    back = None
    if reset:
        restarted = time.monotonic()
        if wait(lambda: front(act).endswith(", ACTIVE"), 30, 0.2):
            back = time.monotonic() - restarted
    wait(settled, 90, 0.5)
    now_active = active_board()
    counts["given up" if given is not None else "not given up"] += 1
    counts["reset"] += reset
    counts["claimed back"] += back is not None
    line = (f"stop {k + 1}: {d} s, " + (f"given up after {given * 1000:.0f} ms" if given is not None else "not given up")
            + f"; reset {'yes' if reset else 'no'}" + (f", took the frame back {back:.1f} s after it" if back else ""))
    for way in paths:
        now = carried(now_active, 1, paths[way][2]) if now_active else None
        done = now == wanted[way]
        if answers[way] is None:
            what = "unanswered"
        else:
            what = "answered, carried" if done else "answered, not carried"
        counts[what] += 1
        line += f"; {way} {what}" + (f" ({answers[way] * 1000:.0f} ms after the wake)" if answers[way] is not None else "")
        line += f" output {paths[way][2]} {befores[way]}->{wanted[way]} now {now}"
    print(line, flush=True)
print("counts", counts, flush=True)
finish(0)
