#!/usr/bin/env python3
# Real-time kill series in the namespace lab, as root: the facility road (scripts/facility-road
# --hold) brings up STUDIO's boards (CTRLA's pair, CTRLB) and holds them; this program takes on
# the active board of CTRLA's pair by ES over the LAN (SOFT1 to port 420, TX1), by TNP (TNPDESK
# to port 12345, MON2) or by the serial panel (SERDESK on the board's port 7, STAGE1), in turn,
# kills the active board (every process of its namespace, SIGKILL) d ms after the answer, d
# spread over 0 to 700 ms, and reads what the new active board's crosspoint carries on VIDEO:
#   kept        the take's input
#   reverted    the input before the take
#   unanswered  a take asked again before its kill (a path's first take on a board may open its
#               panel line or connection and go unanswered)
# For ES (VIDEO alone, which CTRLB's AUDIOR follows) CTRLB's AUDIOR is read too: "follower
# differs" when it is not on the new active board's VIDEO input. The killed board is started
# again before the next kill: "claimed back" counts the returns that took the frame back (the
# returning board's own table the later one).
# Beside the lone takes, in turn (with --busy, or LAB_KILL_SERIES_WAYS naming them):
#   Burst   45 ES takes of TX1 in three datagrams and a TNP take of MON2 behind them, killed d ms
#           after the last answer: kept when the new active board carries the last of each,
#           driven back when it carries an earlier input of the burst
#   Locks   one ES datagram that locks STAGE1 (no take needed) and protects TX1, or, the next
#           time, unlocks and unprotects both, killed d ms after its acknowledgement: kept when
#           the new active board's status holds the change, dropped when it does not
#   Cut     an ES take of TX1 killed 0.4 to 3.6 ms after it was sent, before its answer: split
#           (half carried) when CTRLB's AUDIOR, which follows VIDEO, is on another input than the
#           new active board's VIDEO
# After each kill of these the outputs STAGE1, MON2 and TX1 are compared between the frames:
# "split after a kill" counts the kills after which CTRLB's AUDIOR of one is not on the new
# active board's VIDEO input.
# A returning board that claims the frame back says why in its event log; the line is shown.
# After every takeover the new active board's record of switches (matrixLog) gives how many
# frames after the frame became its own each crosspoint it switched was first switched: the
# "drive" figures (the most of a takeover, and how many of them were within two frames).
# Measured in real time: the figures depend on the machine's load; nothing here is a test.
# With --silent-serial the series is another (silent_serial_series below): the active board's
# serial router of AUDIOL (CTRLA's serial port 0) is silenced, so that a list of STAGE1's takes
# (VIDEO, AUDIOL following it) waits for it until its time-out; two serial-panel takes of STAGE1
# 480 ms apart, the active board killed some 100 to 500 ms after the second, and counted:
#   kept          the new active board's VIDEO crosspoint carries the second take's input
#   driven back   it carries the first take's
#   stale window  the standby's table or the PC (the matrix status server's events) went back to
#                 the first take's input after the second was told: the rounds where it did, and
#                 the longest such spell (ms)
#   PC differs    after the takeover, and again once the killed board is back, the PC's last
#                 event of STAGE1's VIDEO is not what the frame's crosspoint carries
#   port panels   the PC's events naming a panel 0xF400 to 0xF40F (-3072 to -3057: a serial port's mark)
# usage (from the project's root, after ./run build, as root):
#   flock /tmp/corvane-lab.lock python3 bench/failover/lab-kill-series.py [--silent-serial] [BUILD] [kills]
# (LAB_KILL_SERIES_KEEP=1 keeps the lab's folder, with the boards' consoles, after a good run.)
import os, sys, time, socket, signal, subprocess, re, termios, tty, select, threading
sys.dont_write_bytecode = True  # the shared module leaves no cache in the source tree
from lab_road import HeldRoad, wait

usage = ("usage: lab-kill-series.py [--busy] [--silent-serial] [BUILD] [kills]   (BUILD: default build/; kills:"
         " default 20, 40 with --silent-serial; as root; --busy: bursts, locks and takes cut before their answer"
         " instead of the lone takes)")
if any(a in ("-h", "--help") for a in sys.argv[1:]):
    print(usage)
    sys.exit(0)
busy = "--busy" in sys.argv[1:]
silent_serial = "--silent-serial" in sys.argv[1:]
args = [a for a in sys.argv[1:] if a not in ("--silent-serial", "--busy")]
if os.geteuid() != 0:
    sys.exit(f"lab-kill-series.py: the lab's namespaces need root\n{usage}")
src = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
build = os.path.abspath(args[0]) if len(args) > 0 else os.path.join(src, "build")
if not os.access(os.path.join(build, "RouterControl/app/routercontrol"), os.X_OK):
    sys.exit(f"lab-kill-series.py: {build} holds no routercontrol: build first (./run build)\n{usage}")
try:
    kills = int(args[1]) if len(args) > 1 else (40 if silent_serial else 20)
except ValueError:
    sys.exit(f"lab-kill-series.py: the number of kills is a whole number\n{usage}")

road = HeldRoad(src, build, "lab-kill-series-", "LAB_KILL_SERIES_KEEP")
work, lab, srv, inst, tnp_host, env = road.work, road.lab, road.srv, road.inst, road.tnp_host, road.env
finish, address, shell, carried, settled = road.finish, road.address, road.shell, road.carried, road.settled
front, active_board = road.front, road.active_board


macs = {1: "00:00:0a:0a:01:0b", 2: "00:00:0a:0a:01:0d"}
ips = {1: address("00000A0A010B"), 2: address("00000A0A010D")}
labnet = os.path.join(src, "tests/lab/labnet.sh")


def in_ns(args):
    # The panels are the PC's: their sockets are made in the lab's server namespace.
    return subprocess.run(["ip", "netns", "exec", srv] + args, capture_output=True, timeout=60)


# Each path: destination and two sources of its panel's sets, and the physical VIDEO output and
# inputs (CTRLA's crosspoint level 1) they are.
paths = {
    "ES": (2, (2, 3), 3, (3, 7)),      # TX1: CAM3, CAM4
    "TNP": (1, (1, 6), 2, (2, 6)),     # MON2: CAM2, BLACK
    "Serial": (0, (0, 3), 1, (1, 5)),  # STAGE1: CAM1, BARS
}
helper = os.path.join(work, "panel.py")
# The ES and TNP panels run in the server namespace: a helper that sends the take, waits for
# the answer and prints the moment of it (this machine's monotonic clock, shared by all).
open(helper, "w").write(r'''
import socket, sys, time, select
way, ip, source, destination, host = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
if way == "ESRAW":
    # Each further argument an ES body (hex) in a datagram of its own, all sent before any
    # answer is read; then every acknowledgement is awaited.
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.connect((ip, 420))
    s.settimeout(10)
    s.send(bytes.fromhex("01000100014553000100030b0001"))
    s.recv(2048)
    bodies = [bytes.fromhex(b) for b in sys.argv[6:]]
    for b in bodies:
        s.send(bytes([1, 0, 1, 0, 1, 0x45, 0x53, 0, 9, 0, len(b)]) + b)
    acks = 0
    while acks < len(bodies):
        if len(s.recv(2048)) == 11:
            acks += 1
elif way == "ESCUT":
    # The take is sent, and the board's processes (the further arguments: the cut in ms, then
    # the pids) are killed that long after it, its answer not awaited; the moments of the send
    # and of the kill are printed.
    import os, signal
    cut, pids = float(sys.argv[6]), [int(p) for p in sys.argv[7:]]
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.connect((ip, 420))
    s.settimeout(10)
    s.send(bytes.fromhex("01000100014553000100030b0001"))
    s.recv(2048)
    s.send(bytes([1, 0, 1, 0, 1, 0x45, 0x53, 0, 9, 0, 7, 0x42, 0, 0, 0, source, 0, destination]))
    sent = time.monotonic()
    while time.monotonic() < sent + cut / 1000.0:
        pass
    for p in pids:
        try:
            os.kill(p, signal.SIGKILL)
        except ProcessLookupError:
            pass
    print(sent, time.monotonic())
    sys.exit(0)
elif way == "ES":
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.connect((ip, 420))
    s.settimeout(10)
    s.send(bytes.fromhex("01000100014553000100030b0001"))
    s.recv(2048)
    s.send(bytes([1, 0, 1, 0, 1, 0x45, 0x53, 0, 9, 0, 7, 0x42, 0, 0, 0, source, 0, destination]))
    s.recv(2048)
else:
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.bind((host, 0))
    s.settimeout(10)
    s.connect((ip, 12345))
    body = "N0TI\t%d\t%d\t0" % (destination, source)
    frame = "\001" + body + "%02X" % ((256 - sum(body.encode()) % 256) % 256) + "\004"
    s.send(frame.encode())
    got = b""
    while b"\004" not in got:
        chunk = s.recv(512)
        if not chunk:
            sys.exit(1)
        got += chunk
print(time.monotonic())
''')


def take(way, board, source, destination):
    # The moment of the answer, or None.
    if way == "Serial":
        line = os.path.join(lab, f"b{board}", "port7")
        try:
            fd = os.open(line, os.O_RDWR | os.O_NOCTTY)
        except OSError as e:
            print(f"no serial panel line at {line}: {e}", flush=True)
            return None
        try:
            tty.setraw(fd)
            termios.tcflush(fd, termios.TCIOFLUSH)
            frame = [0x02, 0x01, 0x09, 0x01, 0x42, 0, 0, 0, source, 0, destination, 0x02, 0]
            frame[-1] = (256 - sum(frame[1:-1]) % 256) % 256
            os.write(fd, bytes(frame))
            got = b""
            end = time.time() + 10
            while len(got) < 3 and time.time() < end:
                r, _, _ = select.select([fd], [], [], 0.5)
                if r:
                    got += os.read(fd, 64)
            return time.monotonic() if len(got) >= 3 else None
        finally:
            os.close(fd)
    done = in_ns(["python3", helper, way, ips[board], str(source), str(destination), tnp_host])
    return float(done.stdout.decode().strip()) if done.returncode == 0 else None


def es_raw(board, bodies):
    # The moment the last of the datagrams was acknowledged, or None.
    done = in_ns(["python3", helper, "ESRAW", ips[board], "0", "0", tnp_host] + [b.hex() for b in bodies])
    return float(done.stdout.decode().strip()) if done.returncode == 0 else None


def held(i, output):
    # The lock and protect bits of VIDEO's physical output on board i: "L", "P", "LP" or "".
    m = re.search(rf"\n +{output} +-?[0-9]+ +[0-9]+ +[0-9]+ ([0-9A-F]{{4}})\|", shell(i, f"statusShow 1,{output},1"))
    word = int(m.group(1), 16) if m else 0
    return ("L" if word & 2 else "") + ("P" if word & 4 else "")


def kill_board(i):
    ns = env[f"board{i}"]
    pids = subprocess.run(["ip", "netns", "pids", ns], capture_output=True).stdout.decode().split()
    for pid in pids:
        try:
            os.kill(int(pid), signal.SIGKILL)
        except ProcessLookupError:
            pass
    wait(lambda: not subprocess.run(["ip", "netns", "pids", ns], capture_output=True).stdout.strip(), 30)


lives = {}  # each board's number of starts by the series: a restarted board's console of its last life is kept


def start_board(i):
    console = os.path.join(lab, f"b{i}", "console.log")
    lives[i] = lives.get(i, 0) + 1
    if os.path.exists(console):
        os.replace(console, os.path.join(lab, f"b{i}", f"console.{lives[i]}.log"))
    subprocess.run([labnet, "start-board", lab, build, str(i), "--mac", macs[i], "--ip", ips[i]], check=True,
                   env=dict(os.environ, CORVANE_SOURCE_DIR=src))
    return wait(lambda: "Configuration successfully loaded" in open(console, errors="replace").read(), 180, 1)


class PcEvents:
    """The matrix status server's RouterStatusChanged events as the PC's programs hear them
    (suitectl in the server namespace), each stamped on this machine's monotonic clock."""

    def __init__(self):
        suitectl = os.path.join(build, "suite/tools/suitectl/suitectl")
        self.proc = subprocess.Popen(["ip", "netns", "exec", srv, "env", f"CORVANE_ROOT={inst}", suitectl, "events",
                                      "MatrixStatusCtl", "--start-notify-all"], stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, text=True)
        self.events, self.lock, self.listening = [], threading.Lock(), threading.Event()
        threading.Thread(target=self.read, daemon=True).start()
        self.listening.wait(120)

    def read(self):
        for line in self.proc.stdout:
            at = time.monotonic()
            words = line.split()
            if words == ["listening"]:
                self.listening.set()
            elif len(words) >= 7 and words[0] == "RouterStatusChanged":
                try:
                    cookie, output, input, level, flags, panel = (int(w) for w in words[1:7])
                except ValueError:
                    continue
                with self.lock:
                    self.events.append((at, output, input, level, flags, panel, cookie))

    def since(self, at, cookie=None):
        with self.lock:
            return [e for e in self.events if e[0] >= at and cookie in (None, e[6])]

    def last(self, output, level, cookie):
        with self.lock:
            for e in reversed(self.events):
                if e[1] == output and e[3] == level and e[6] == cookie:
                    return e[2]
        return None

    def stop(self):
        self.proc.terminate()
        self.proc.wait()


def table_input(i, level, output):
    # The physical input board i's status table gives the physical output, with a take; or None.
    m = re.search(rf"\n +{output} +(-?[0-9]+) +[0-9]+ +[0-9]+ ([0-9A-F]{{4}})\|", shell(i, f"statusShow {level},{output},1"))
    return int(m.group(1)) if m and int(m.group(2), 16) & 1 else None


def stale_spells(seen, first, second):
    # The spells (ms) in which a copy, read at the moments of `seen` [(at, input)], went back to
    # `first` after it had said `second`.
    spells, since, told = [], None, False
    for at, value in seen:
        if value == second:
            told = True
            if since is not None:
                spells.append((at - since) * 1000)
                since = None
        elif value == first and told and since is None:
            since = at
    if since is not None:
        spells.append((seen[-1][0] - since) * 1000)
    return spells


def silent_serial_series():
    # STAGE1 by the serial panel: destination 0, sources CAM1 and BARS (logical inputs 0 and 4),
    # physical VIDEO output 1 and inputs 1 and 5 (CTRLA's crosspoint level 1).
    destination, sources, output, inputs = paths["Serial"]
    logical_output, logical_inputs = 0, (0, 4)
    pc = PcEvents()
    counts = {"kept": 0, "driven back": 0, "other": 0, "unanswered": 0, "stale window": 0, "PC differs": 0,
              "claimed back": 0, "port panels": 0}
    longest = 0.0
    start = time.monotonic()
    studio = None  # the matrix status server's cookie of STUDIO, from the first take's event
    for k in range(kills):
        d = 100 + round(k * 400 / max(1, kills - 1))
        act = active_board() if wait(settled, 60) else None
        if act is None:
            print("no settled pair before kill", k + 1, flush=True)
            pc.stop()
            finish(1)
        sby = act ^ 3
        if "value = 0 " not in shell(act, "serialCardRouterReply 0,0,3"):
            print(f"board {act} has no emulated router on its serial port 0", flush=True)
            pc.stop()
            finish(1)
        before = carried(act, 1, output)
        first = 0 if before != inputs[0] else 1  # the first take changes the crosspoint
        second = first ^ 1
        t1 = take("Serial", act, sources[first], destination)
        if t1 is None:
            counts["unanswered"] += 1
            time.sleep(2)
            t1 = take("Serial", act, sources[first], destination)
        time.sleep(max(0.0, (t1 or time.monotonic()) + 0.48 - time.monotonic()))
        t2 = take("Serial", act, sources[second], destination)
        if t1 is None or t2 is None:
            print("Serial takes never answered", flush=True)
            pc.stop()
            finish(1)
        # The standby's table, read as often as its shell answers, until the kill.
        seen = []
        while time.monotonic() < t2 + d / 1000.0:
            value = table_input(sby, 1, output)
            seen.append((time.monotonic(), value))
        kill_board(act)
        killed_after = (time.monotonic() - t2) * 1000
        if studio is None:
            studio = next((e[6] for e in pc.since(t1)
                           if e[1] == logical_output and e[3] == 0 and e[2] == logical_inputs[first]), None)
        heard = [(e[0], e[2]) for e in pc.since(t1, studio) if e[1] == logical_output and e[3] == 0]
        spells = stale_spells(seen, inputs[first], inputs[second]) + stale_spells(
            heard, logical_inputs[first], logical_inputs[second])
        if spells:
            counts["stale window"] += 1
            longest = max(longest, max(spells))
        if not wait(lambda: front(sby).endswith(", ACTIVE"), 60):
            print("the standby did not take over after kill", k + 1, flush=True)
            pc.stop()
            finish(1)
        time.sleep(3)  # the new active board's refresh round
        now = carried(sby, 1, output)
        what = "kept" if now == inputs[second] else "driven back" if now == inputs[first] else "other"
        counts[what] += 1
        pc_now = pc.last(logical_output, 0, studio)
        differs = pc_now != (logical_inputs[inputs.index(now)] if now in inputs else None)
        print(f"{k + 1} {what}: killed {killed_after:.0f} ms after the second take, VIDEO {before}->{inputs[first]}"
              f"->{inputs[second]}, now {now}, PC {pc_now}, stale {' '.join(f'{x:.0f}' for x in spells) or '-'} ms",
              flush=True)
        if not start_board(act) or not wait(settled, 60):
            print("board", act, "did not return", flush=True)
            pc.stop()
            finish(1)
        back = active_board()
        if back == act:
            counts["claimed back"] += 1
        time.sleep(2)  # what the frame's last word tells the PC
        now_back = carried(back, 1, output)
        pc_back = pc.last(logical_output, 0, studio)
        if differs or pc_back != (logical_inputs[inputs.index(now_back)] if now_back in inputs else None):
            counts["PC differs"] += 1
            print(f"  the PC says {pc_now} after the takeover and {pc_back} with board {act} back,"
                  f" the frame carries {now} and {now_back}", flush=True)
    counts["port panels"] = sum(1 for e in pc.since(start, studio) if 0xF400 <= (e[5] & 0xFFFF) <= 0xF40F)
    pc.stop()
    print("counts", counts, f"longest stale spell {longest:.0f} ms", flush=True)
    finish(0)


if silent_serial:
    silent_serial_series()

counts = {"kept": 0, "reverted": 0, "other": 0, "unanswered": 0, "follower differs": 0, "claimed back": 0}
ways = ["ES", "TNP", "Serial"]
if busy:
    ways = ["Burst", "Locks", "Cut"]
if os.environ.get("LAB_KILL_SERIES_WAYS"):
    ways = os.environ["LAB_KILL_SERIES_WAYS"].split(",")
busy_counts = {"burst kept": 0, "burst driven back": 0, "burst other": 0, "locks kept": 0, "locks dropped": 0,
               "cut whole": 0, "cut split": 0, "split after a kill": 0}
locked = False  # the Locks way's last change: a lock (True) or its release


def split_outputs(i):
    # The outputs of STAGE1, MON2 and TX1 (physical 1 to 3) whose AUDIOR on CTRLB is not on the
    # input board i's VIDEO carries.
    split = []
    for output in (1, 2, 3):
        video, audior = carried(i, 1, output), carried(3, 3, output)
        if video is not None and audior is not None and video != audior:
            split.append(output)
    return split


def count_split(i):
    # After a kill's takeover: any output split between the frames is counted and shown.
    split = split_outputs(i)
    if split:
        busy_counts["split after a kill"] += 1
        print(f"  split between the frames after the kill: outputs {split}", flush=True)


def took(i):
    # Board i's event log lines that say why it took the frame.
    return [l for l in shell(i, "logPrint").splitlines() if "took control of the frame" in l]


def returned(act, said):
    # The killed board started again: settled, and whether it claimed the frame back (and why:
    # the lines its event log gained, `said` the number it held before its kill).
    if not start_board(act) or not wait(settled, 60):
        print("board", act, "did not return", flush=True)
        finish(1)
    back = active_board()
    if back == act:
        counts["claimed back"] += 1
        why = took(act)[said:]
        print(f"  board {act} back: it claimed the frame back: {why[-1] if why else 'no event said why'}", flush=True)



drives = []  # per takeover: frames from the takeover to the last crosspoint's first switch


def drive_frames(i):
    # How many frames after the frame became board i's the last of its crosspoints was first
    # switched (its table driven onto the bus), or None when the record says nothing.
    time.sleep(0.3)
    log = shell(i, "matrixLog 1000")
    m = re.search(r"frame ([0-9]+) now, the frame this board's since frame ([0-9]+)", log)
    if not m:
        return None
    since = int(m.group(2))
    first = {}
    for row in re.finditer(r"^([0-9]+) ([0-9]+) ([0-9]+) ([0-9]+) [0-9A-F]{4}", log, re.M):
        frame, where = int(row.group(1)), (int(row.group(2)), int(row.group(3)))
        if frame >= since and where not in first:
            first[where] = frame
    return max(first.values()) - since if first else None


def await_takeover(sby, k):
    # The standby holds the frame after kill `k`, or the series ends; its drive is noted.
    if not wait(lambda: front(sby).endswith(", ACTIVE"), 60):
        print("the standby did not take over after kill", k + 1, flush=True)
        finish(1)
    frames = drive_frames(sby)
    drives.append(frames)
    print(f"  drive: the last crosspoint first switched {frames} frames after the takeover", flush=True)


def kill_after_answer(act, sby, answered, d, k):
    # Board `act` killed `d` ms after the answer heard at `answered` (monotonic seconds); once
    # its standby holds the frame, how long after the answer the kill came (ms).
    time.sleep(max(0.0, answered + d / 1000.0 - time.monotonic()))
    kill_board(act)
    killed_after = (time.monotonic() - answered) * 1000
    await_takeover(sby, k)
    return killed_after

for k in range(kills):
    way = ways[k % len(ways)]
    d = round(k * 700 / max(1, kills - 1))
    act = active_board() if wait(settled, 60) else None
    if act is None:
        print("no settled pair before kill", k + 1, flush=True)
        finish(1)
    sby = act ^ 3
    said = len(took(act))
    if way == "Burst":
        # TX1 (ES destination 2, physical 3) between CAM3 and CAM4 45 times in three lists, the
        # last CAM4 or CAM3 by turn; then MON2 (TNP destination 1, physical 2) to the other of
        # CAM2 and BLACK.
        last = (2, 3)[(k // len(ways)) % 2]
        takes = [bytes([0x42, 0, 0, 0, last if (44 - t) % 2 == 0 else 5 - last, 0, 2]) for t in range(45)]
        assert takes[-1][4] == last
        bodies = [b"".join(takes[i:i + 15]) for i in range(0, 45, 15)]
        mon2 = carried(act, 1, 2)
        tnp_source = 6 if mon2 != 6 else 1
        es_done = es_raw(act, bodies)
        answered = take("TNP", act, tnp_source, 1)
        if es_done is None or answered is None:
            counts["unanswered"] += 1
            print(way, d, "unanswered", flush=True)
            continue
        killed_after = kill_after_answer(act, sby, answered, d, k)
        time.sleep(3)
        tx1, mon = carried(sby, 1, 3), carried(sby, 1, 2)
        want = {2: 3, 3: 7}[last]
        want_mon = {6: 6, 1: 2}[tnp_source]
        what = "burst kept" if tx1 == want and mon == want_mon else \
            "burst driven back" if tx1 in (3, 7) and mon in (2, 6) else "burst other"
        busy_counts[what] += 1
        print(f"Burst {d} {what}: killed {killed_after:.1f} ms after the last answer, TX1 {tx1} (want {want}),"
              f" MON2 {mon} (want {want_mon})", flush=True)
        count_split(sby)
        returned(act, said)
        continue
    if way == "Locks":
        # STAGE1 (destination 0, physical 1) locked and TX1 (destination 2, physical 3) protected,
        # or both released.
        body = (bytes([0x44, 0, 0, 0, 1, 0, 0, 0x7B, 0, 0, 0, 3, 0, 2]) if not locked else
                bytes([0x45, 0, 0, 0, 1, 0, 0, 0x7C, 0, 0, 0, 3, 0, 2]))
        answered = es_raw(act, [body])
        if answered is None:
            counts["unanswered"] += 1
            print(way, d, "unanswered", flush=True)
            continue
        killed_after = kill_after_answer(act, sby, answered, d, k)
        time.sleep(1)
        now = (held(sby, 1), held(sby, 3))
        want = ("L", "P") if not locked else ("", "")
        what = "locks kept" if now == want else "locks dropped"
        busy_counts[what] += 1
        print(f"Locks {d} {what}: {'release' if locked else 'lock'} killed {killed_after:.1f} ms after the"
              f" acknowledgement, STAGE1 {now[0] or '-'} TX1 {now[1] or '-'}", flush=True)
        count_split(sby)
        locked = not locked
        returned(act, said)
        continue
    if way == "Cut":
        before = carried(act, 1, 3)
        source = 2 if before != 3 else 3
        cut = 0.4 + 3.2 * ((k // len(ways)) % 17) / 16
        pids = subprocess.run(["ip", "netns", "pids", env[f"board{act}"]], capture_output=True).stdout.decode().split()
        done = in_ns(["python3", helper, "ESCUT", ips[act], str(source), "2", tnp_host, str(cut)] + pids)
        moments = [float(x) for x in done.stdout.decode().split()] if done.returncode == 0 else []
        kill_board(act)  # whatever the helper's kill left
        if len(moments) != 2:
            counts["unanswered"] += 1
            continue
        killed_after = (moments[1] - moments[0]) * 1000
        await_takeover(sby, k)
        time.sleep(3)
        now, audior = carried(sby, 1, 3), carried(3, 3, 3)
        what = "cut whole" if now == audior else "cut split"
        busy_counts[what] += 1
        print(f"Cut {cut:.1f} {what}: killed {killed_after:.1f} ms after the take was sent, TX1 {before}->"
              f"{ {2: 3, 3: 7}[source]}, now VIDEO {now} CTRLB AUDIOR {audior}", flush=True)
        count_split(sby)
        returned(act, said)
        continue
    destination, sources, output, inputs = paths[way]
    before = carried(act, 1, output)
    which = 0 if before != inputs[0] else 1
    answered = take(way, act, sources[which], destination)
    # A path's first take on a board may go unanswered (its panel line or connection opens with
    # it): it is asked again, and counted.
    for retry in range(5):
        if answered is not None:
            break
        counts["unanswered"] += 1
        print(way, d, "unanswered, asked again", flush=True)
        time.sleep(2)
        before = carried(act, 1, output)
        which = 0 if before != inputs[0] else 1
        answered = take(way, act, sources[which], destination)
    if answered is None:
        print(way, d, "never answered", flush=True)
        finish(1)
    sby = act ^ 3
    killed_after = kill_after_answer(act, sby, answered, d, k)
    time.sleep(3)  # the new active board's refresh round
    now = carried(sby, 1, output)
    what = "kept" if now == inputs[which] else "reverted" if now == before else "other"
    counts[what] += 1
    follower = ""
    if way == "ES":
        audior = carried(3, 3, output)
        follower = f" CTRLB AUDIOR {audior}"
        if audior != now:
            counts["follower differs"] += 1
    print(f"{way} {d} {what}: killed {killed_after:.1f} ms after the answer, output {output} {before}->{inputs[which]},"
          f" now {now}{follower}", flush=True)
    returned(act, said)
print("counts", counts, flush=True)
known = [f for f in drives if f is not None]
print(f"drive: {len(drives)} takeovers, {sum(1 for f in known if f <= 2)} within two frames,"
      f" most {max(known) if known else None} frames, unknown {len(drives) - len(known)}", flush=True)
if busy or os.environ.get("LAB_KILL_SERIES_WAYS"):
    print("busy counts", busy_counts, flush=True)
finish(0)
