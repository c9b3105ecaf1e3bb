#!/usr/bin/env python3
# Real-time kill series on a loopback pair of board 1 of the two-router set: the active board
# is killed (SIGKILL) d ms after its answer to a take (ES on the LAN, ES every level, TNP, ES on
# the serial line of port 2), and what the new active board holds is counted:
#   kept        its table carries the take on L0 and L1
#   dropped     it carries the earlier input, and the killed board's disk never had the take
#   drivenback  it carries the earlier input, though the killed board's disk held the take (on
#               one level at least: its drivers had it, written before the partner's copy goes)
# After each return of the killed board (as the standby) the active board's L0 and L1 of the
# output are compared again: a board that claims the frame back for its own table is counted
# (claimedback), and so is an output whose levels then differ (splitafterreturn).
# With --busy the changes are those of a busy frame instead, each killed d ms after its answer:
#   Burst  45 ES takes of one output in three datagrams (the output between two inputs) and a TNP
#          take of another output behind them: kept when the new active board carries the last
#          input of each on L0 and L1, drivenback when it carries an earlier input of the burst,
#          split when L0 and L1 differ
#   Locks  one ES datagram that locks an output carrying no take and protects one with a take,
#          or, the next time, releases both: kept when the new active board's status holds the
#          change, dropped when it does not
# Measured in real time: the figures depend on the machine's load; nothing here is a test.
# usage (from the project's root, after ./run build):
#   python3 bench/failover/kill-series.py [--busy] [BUILD] [delays in ms ...]   (BUILD: default build/)
import os, sys, time, socket, signal, subprocess, re, struct, termios, tty, select, shutil, glob, tempfile
sys.dont_write_bytecode = True  # the shared module leaves no cache in the source tree
from board_shell import shell_at

usage = "usage: kill-series.py [--busy] [BUILD] [delays in ms ...]   (BUILD: default build/)"
if any(a in ("-h", "--help") for a in sys.argv[1:]):
    print(usage)
    sys.exit(0)
busy = "--busy" in sys.argv[1:]
sys.argv = [a for a in sys.argv if a != "--busy"]
src = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
build = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else os.path.join(src, "build")
if not os.access(os.path.join(build, "RouterControl/app/routercontrol"), os.X_OK):
    sys.exit(f"kill-series.py: {build} holds no routercontrol: build first (./run build)\n{usage}")
try:
    delays = [int(x) for x in sys.argv[2:]] or [0, 10, 20, 50, 100, 200, 300, 500, 700]
except ValueError:
    sys.exit(f"kill-series.py: a delay is a whole number of ms\n{usage}")
work = tempfile.mkdtemp(prefix="kill-series-")

def cleanup():
    # However the series ends (Ctrl-C, a board that does not come up): no board left running,
    # no folder left behind.
    for p in globals().get("procs") or []:
        if p and p.poll() is None:
            p.kill()
            p.wait()
    shutil.rmtree(work, ignore_errors=True)

import atexit
atexit.register(cleanup)
ways = ["Burst", "Locks"] if busy else ["EsLan", "EsEvery", "Tnp", "EsSerial"]
rc_bin = os.path.join(build, "RouterControl/app/routercontrol")

def free_port(kind):
    s = socket.socket(socket.AF_INET, kind)
    s.bind(("127.0.0.1", 0))
    p = s.getsockname()[1]
    s.close()
    return p

frame = os.path.join(work, "F")
subprocess.check_call([os.path.join(src, "scripts/router-frame"), frame])
link = free_port(socket.SOCK_DGRAM)
dirs, socks, es, tnp = [], [], [], []
for i, name in enumerate("ab"):
    d = os.path.join(frame, name)
    subprocess.check_call([os.path.join(src, "scripts/two-router-board"), d, build], stdout=subprocess.DEVNULL)
    es.append(free_port(socket.SOCK_DGRAM))
    tnp.append(free_port(socket.SOCK_STREAM))
    with open(os.path.join(d, "settings"), "w") as f:
        f.write(f"legacy-interface = lo\nlegacy-address = 127.0.0.1\nlegacy-port = {link}\n"
                f"es-lan-port = {es[i]}\ntnp-port = {tnp[i]}\n")
    dirs.append(d)
    socks.append(os.path.join(work, name + ".sock"))
procs = [None, None]

def end_boards():
    for p in procs:
        if p is not None and p.poll() is None:
            p.send_signal(signal.SIGKILL)
            p.wait()
import atexit
atexit.register(end_boards)

def shell(i, line, timeout=30):
    return shell_at(socks[i], line, timeout)

def start(i):
    if os.path.exists(socks[i]):
        os.remove(socks[i])
    args = [rc_bin, "--board", dirs[i], "--shell-socket", socks[i]]
    if i == 1:
        args.append("--standby")
    log = open(os.path.join(work, f"{'ab'[i]}.log"), "ab")
    procs[i] = subprocess.Popen(args, stdout=log, stderr=log, stdin=subprocess.DEVNULL)
    for _ in range(600):
        if os.path.exists(socks[i]) and shell(i, "frontPanelShow", 2):
            return
        time.sleep(0.05)
    raise SystemExit(f"board {i} never served its shell")

def kill(i):
    procs[i].send_signal(signal.SIGKILL)
    procs[i].wait()
    procs[i] = None

def active(i):
    return ", ACTIVE" in shell(i, "frontPanelShow")

def in_step(i):
    t = shell(i, "partnerTableShow")
    return "Partner table: idle" in t and "Tables taken whole from the partner 0" not in t

def wait(cond, bound=60):
    end = time.time() + bound
    while time.time() < end:
        if cond():
            return True
        time.sleep(0.05)
    return False

row = re.compile(r"\n +([0-9]+) +(-?[0-9]+) +([0-9]+) +([0-9]+) ([0-9A-F]{4})\|")
def carried(i, level, output):
    for m in row.finditer(shell(i, f"statusShow {level},{output},1")):
        if int(m.group(1)) == output:
            return int(m.group(2)) if int(m.group(5), 16) & 1 else None
    return None

def on_disk(i, output, inp):
    # Entries of 13 bytes (input, virtual input, status, cpid, response, password, logical
    # input): any level file whose entry of `output` carries a take of `inp`.
    hits = 0
    for f in glob.glob(os.path.join(dirs[i], "ata1", "status", "stat_idx.*")):
        with open(f, "rb") as h:
            h.seek(output * 13)
            b = h.read(13)
        if len(b) == 13:
            phys, virt, st, cp, rsp, pw, logical = struct.unpack("<hHHHHBH", b)
            if st & 1 and logical == inp:
                hits += 1
    return hits

def es_datagram(level, inp, out):
    return bytes([1, 0, 3, 0, 3, 0, 0, 0, 0, 7, 7, 0x42, 0, level, 0, inp, 0, out])

def take_es(i, inp, out, level):
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind(("127.0.0.1", 0))
    s.sendto(es_datagram(level, inp, out), ("127.0.0.1", es[i]))
    s.settimeout(5)
    try:
        while True:
            d = s.recv(1500)
            if len(d) == 11:
                return time.time()
    except socket.timeout:
        return None
    finally:
        s.close()

def tnp_frame(body):
    f = ("N0" + body).encode()
    return b"\x01" + f + ("%02X" % ((256 - sum(f) % 256) % 256)).encode() + b"\x04"

def take_tnp(i, inp, out):
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.bind(("127.0.0.6", 0))
    s.connect(("127.0.0.1", tnp[i]))
    s.sendall(tnp_frame("TI\t%04d\t%04d\t0000" % (out, inp)))
    want = tnp_frame("ER\t00\tTI\t")
    got = b""
    s.settimeout(5)
    try:
        while want not in got:
            c = s.recv(4096)
            if not c:
                return None
            got += c
        return time.time()
    except socket.timeout:
        return None
    finally:
        s.close()

def serial_frame(addr, data):
    body = bytes([addr, len(data)]) + bytes(data)
    return b"\x02" + body + bytes([(256 - sum(body) % 256) % 256])

lines = {}
def panel_line(i):
    if i in lines:
        return lines[i]
    fd = os.open(os.path.join(dirs[i], "port2"), os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
    tty.setraw(fd)
    ask, answer = serial_frame(4, [0x22, 0x41]), bytes([2, 5, 0x23, 1, 0x41, 0, 2, 0x94])
    for _ in range(100):
        os.write(fd, ask)
        if answer in read_line(fd, answer, 0.3):
            lines[i] = fd
            return fd
    raise SystemExit("the serial panel line never answered")

def read_line(fd, until, bound):
    got = b""
    end = time.time() + bound
    while until not in got and time.time() < end:
        r, _, _ = select.select([fd], [], [], 0.02)
        if r:
            try:
                got += os.read(fd, 256)
            except BlockingIOError:
                pass
    return got

def take_serial(i, inp, out):
    fd = panel_line(i)
    read_line(fd, b"\xff\xff", 0.05)  # what was left
    os.write(fd, serial_frame(4, [0x01, 0x42, 0, 0, 0, inp, 0, out, 0x02]))
    got = read_line(fd, bytes([2, 0, 0]), 5)
    return time.time() if bytes([2, 0, 0]) in got else None

def es_bodies(i, bodies):
    # Every body in a datagram of its own, all sent before any answer is read; the moment the
    # last acknowledgement came, or None.
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind(("127.0.0.1", 0))
    for b in bodies:
        s.sendto(bytes([1, 0, 3, 0, 3, 0, 0, 0, 0, 7, len(b)]) + b, ("127.0.0.1", es[i]))
    s.settimeout(5)
    acks = 0
    try:
        while acks < len(bodies):
            if len(s.recv(1500)) == 11:
                acks += 1
        return time.time()
    except socket.timeout:
        return None
    finally:
        s.close()

def held(i, output):
    # "L", "P", "LP" or "" for L0's output on board i.
    m = re.search(rf"\n +{output} +-?[0-9]+ +[0-9]+ +[0-9]+ ([0-9A-F]{{4}})\|", shell(i, f"statusShow 0,{output},1"))
    word = int(m.group(1), 16) if m else 0
    return ("L" if word & 2 else "") + ("P" if word & 4 else "")

def take(way, i, inp, out):
    if way == "EsLan":
        return take_es(i, inp, out, 0)
    if way == "EsEvery":
        return take_es(i, inp, out, 0xFF)
    if way == "Tnp":
        return take_tnp(i, inp, out)
    return take_serial(i, inp, out)

start(0)
wait(lambda: active(0), 30)
start(1)
assert wait(lambda: in_step(1), 60), "b never in step"
act = 0
counts = {"kept": 0, "dropped": 0, "drivenback": 0, "split": 0, "unanswered": 0}
results = []
n = 0
locked = False

def returned(killed, sby):
    # The killed board back as the standby (or claiming the frame back, and why).
    global act
    start(killed)
    wait(lambda: in_step(killed) or in_step(sby), 60)
    time.sleep(1)
    act = 0 if active(0) else 1
    if act == killed:
        counts["claimedback"] = counts.get("claimedback", 0) + 1
        why = [l for l in shell(act, "logPrint").splitlines() if "took control of the frame" in l]
        print("  claimed back:", why[-1] if why else "no event said why", flush=True)
    if not wait(lambda: in_step(act ^ 1), 60):
        print("  the standby never in step again", flush=True)

for way in ways:
    for d in delays:
        n += 1
        if way in ("Burst", "Locks"):
            sby = act ^ 1
            if way == "Burst":
                # Output 1 between inputs 2 and 3 45 times in three lists, the last by turn;
                # output 8 by TNP to 6 or 7 behind them.
                last = 2 + n % 2
                takes = [bytes([0x42, 0, 0, 0, 2 + (last - 2 + 44 - t) % 2, 0, 1]) for t in range(45)]
                assert takes[-1][4] == last
                before8 = carried(act, 0, 8)
                tnp_in = 7 if before8 == 6 else 6
                done = es_bodies(act, [b"".join(takes[k:k + 15]) for k in range(0, 45, 15)])
                answered = take_tnp(act, tnp_in, 8) if done is not None else None
            else:
                # Output 4 (no take) locked and output 5 (a take first) protected, or both released.
                if carried(act, 0, 5) is None:
                    take_es(act, 5, 5, 0)
                    wait(lambda: carried(sby, 0, 5) == 5, 10)
                body = (bytes([0x44, 0, 0, 0, 1, 0, 4, 0x7B, 0, 0, 0, 5, 0, 5]) if not locked else
                        bytes([0x45, 0, 0, 0, 1, 0, 4, 0x7C, 0, 0, 0, 5, 0, 5]))
                answered = es_bodies(act, [body])
            if answered is None:
                counts["unanswered"] += 1
                results.append((way, d, "unanswered"))
                continue
            time.sleep(max(0.0, answered + d / 1000.0 - time.time()))
            killed = act
            kill(act)
            killed_at = time.time() - answered
            wait(lambda: active(sby), 10)
            time.sleep(3)  # the new active board's refresh round
            if way == "Burst":
                l0, l1, t8 = carried(sby, 0, 1), carried(sby, 1, 1), carried(sby, 0, 8)
                what = ("split" if l0 != l1 else "kept" if l0 == last and t8 == tnp_in else
                        "drivenback" if l0 in (2, 3) else "dropped")
                detail = f"out 1 L0 {l0} L1 {l1} (last {last}), out 8 {t8} (TNP {tnp_in})"
            else:
                now, want = (held(sby, 4), held(sby, 5)), (("", "") if locked else ("L", "P"))
                what = "kept" if now == want else "dropped"
                detail = f"{'release' if locked else 'lock'}: out 4 {now[0] or '-'} out 5 {now[1] or '-'}"
                locked = not locked
            counts[what] += 1
            results.append((way, d, what, round(killed_at * 1000, 1)))
            print(way, d, what, f"killed {killed_at*1000:.1f} ms after the answer", detail, flush=True)
            returned(killed, sby)
            continue
        out = 1 + n % 4
        sby = act ^ 1
        before = carried(act, 0, out)
        new = out if before != out else out + 4
        # the earlier input on both boards first
        if before is None:
            take_es(act, new + 4 if new <= 4 else new - 4, out, 0)
            wait(lambda: carried(sby, 0, out) == carried(act, 0, out), 10)
            before = carried(act, 0, out)
        for fd in list(lines.values()):
            os.close(fd)
        lines.clear()
        if way == "EsSerial":
            panel_line(act)
        answered = take(way, act, new, out)
        if answered is None:
            counts["unanswered"] += 1
            results.append((way, d, "unanswered"))
            continue
        time.sleep(max(0.0, answered + d / 1000.0 - time.time()))
        kill(act)
        killed_at = time.time() - answered
        wait(lambda: active(sby), 10)
        time.sleep(3)  # the new active board's refresh round
        l0, l1 = carried(sby, 0, out), carried(sby, 1, out)
        disk = on_disk(act, out, new)
        if l0 == new and l1 == new:
            what = "kept"
        elif l0 == before and l1 == before:
            what = "drivenback" if disk else "dropped"
        else:
            what = "split"
        counts[what] += 1
        results.append((way, d, what, round(killed_at * 1000, 1), before, new, l0, l1, disk))
        print(way, d, what, f"killed {killed_at*1000:.1f} ms after the answer", f"out {out} {before}->{new}",
              f"L0 {l0} L1 {l1} disk {disk}", flush=True)
        start(act)
        killed = act
        wait(lambda: in_step(killed) or in_step(sby), 60)
        time.sleep(1)
        act = 0 if active(0) else 1
        if act == killed:
            # the returning board claimed the frame for its own later table
            counts["claimedback"] = counts.get("claimedback", 0) + 1
        b0, b1 = carried(act, 0, out), carried(act, 1, out)
        if b0 != b1:
            counts["splitafterreturn"] = counts.get("splitafterreturn", 0) + 1
        print("  after the return: active", "ab"[act], f"L0 {b0} L1 {b1}", flush=True)
        if not wait(lambda: in_step(act ^ 1), 60):
            print("  the standby never in step again", flush=True)
print("counts", counts, flush=True)
for i in (0, 1):
    if procs[i]:
        procs[i].send_signal(signal.SIGTERM)
        procs[i].wait()
shutil.rmtree(work, ignore_errors=True)
