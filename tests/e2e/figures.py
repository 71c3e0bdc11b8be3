"""Reads every row of the program's window over AT-SPI, as a screen reader does, and holds its
figures against the kernel's own counters while a script of steps runs in the program's
network namespace: shaped traffic, the interval changed through its dialog, the program
stopped and resumed, links replaced and churned by the hundred, more than 4 GiB sent, a link
with a secondary address.

Usage: figures.py --pid PID --window WINDOW --netns NS --peer PEER --link LINK --stderr FILE,
with the program's process id and X window, the namespace it runs in, the namespace at the far
end of the veth link LINK, and the file its standard error goes to. Exits 1 with a line saying
what was wrong.
"""
import argparse
import collections
import json
import os
import random
import re
import signal
import subprocess
import threading
import time
from bisect import bisect_left, bisect_right

import pyatspi

from atspi_rows import application, fail, rows, wait_for

ROW = re.compile(r"^(\S+) (\d+\.\d+\.\d+\.\d+) MTU=(\d+), received (.+), sent (.+), (.+), Max (.+)$")
FIGURE = re.compile(r"^(\d+)(?:\.(\d+))? (B|KiB|MiB|GiB|TiB|PiB|EiB)(/s)?$")
PREFIXES = ["B", "KiB", "MiB", "GiB", "TiB", "PiB", "EiB"]

# The veth link's addresses, and the shaping of the traffic it carries: 2 Mbit/s is 250000
# bytes a second of whole frames, which is what the link's counters count.
HERE, THERE = "10.77.0.1", "10.77.0.2"
SHAPED = 250_000
# A shown rate and the true one may differ by this much.
TOLERANCE = 0.05
# How much later than its interval's end a cycle's figures may reach the screen reader: the
# cycle's own work, the repaint that hands the texts over, the bus.
LATE = 0.6
# The shortest span a rate is ever measured over: the shortest interval.
SHORTEST = 1.0
FAILURE_LINE = "ioctl SIOSTAT"

Row = collections.namedtuple("Row", "text kind address mtu received sent rate peak")
Read = collections.namedtuple("Read", "start end rows")


def figure(text, per_second):
    """The least and the most bytes (a second) a shown figure stands for, three digits being
    rounded to the nearest."""
    match = FIGURE.match(text)
    if not match or (match.group(4) is not None) != per_second:
        return None
    whole, decimals, unit = match.group(1), match.group(2) or "", match.group(3)
    scale = 1024 ** PREFIXES.index(unit)
    value = float(whole + "." + decimals) if decimals else float(whole)
    half = 0.5 * 10 ** -len(decimals)
    return (value - half) * scale, (value + half) * scale


def parse_row(text):
    match = ROW.match(text)
    if not match:
        return None
    kind, address, mtu, received, sent, rate, peak = match.groups()
    figures = [figure(received, False), figure(sent, False), figure(rate, True), figure(peak, True)]
    if None in figures:
        return None
    return Row(text, kind, address, int(mtu), *figures)


def run(*command, stdin=None):
    done = subprocess.run(command, input=stdin, capture_output=True, text=True)
    if done.returncode != 0:
        fail(f"'{' '.join(command)}' failed: {done.stderr.strip()}")
    return done.stdout


class Kernel:
    """The kernel's counters of one link, read every few milliseconds from the namespace's
    /proc/PID/net/dev (the same counters sysfs and route netlink give), with the highest rate
    any span of at least the shortest interval can have had."""

    def __init__(self, pid, link):
        self.path = f"/proc/{pid}/net/dev"
        self.link = link + ":"
        self.lock = threading.Lock()
        # Each reading happened somewhere between its start and its end.
        self.starts, self.ends, self.mids, self.received, self.sent = [], [], [], [], []
        self.peak_bound = 0.0
        self.stop = threading.Event()
        self.error = None
        self.read_counters()
        self.thread = threading.Thread(target=self.keep_reading, daemon=True)
        self.thread.start()

    def read_counters(self):
        start = time.monotonic()
        with open(self.path) as table:
            text = table.read()
        end = time.monotonic()
        for line in text.splitlines():
            if line.strip().startswith(self.link):
                fields = line.split(":", 1)[1].split()
                received, sent = int(fields[0]), int(fields[8])
                break
        else:
            raise OSError(f"no {self.link[:-1]} in {self.path}")
        with self.lock:
            self.starts.append(start)
            self.ends.append(end)
            self.mids.append((start + end) / 2)
            self.received.append(received)
            self.sent.append(sent)
            self.bound_peak()

    def bound_peak(self):
        """Raises the bound on the highest rate by the spans ending at the newest reading. Any
        span at least the shortest interval long is made of pieces between one and two
        shortest intervals long, and its rate is at most the highest of theirs. A piece from t1
        to t2 lies between the last reading a that ended by t1 and the first reading b that
        started from t2 on, and is longer than the time from the end of the reading after a to
        the start of the reading before b."""
        b = len(self.starts) - 1
        total_b = self.received[b] + self.sent[b]
        for a in range(b - 1, -1, -1):
            if self.starts[b] - self.ends[a] < SHORTEST:
                continue
            inside = self.starts[b - 1] - self.ends[a + 1]
            if inside >= 2 * SHORTEST:
                break
            moved = total_b - self.received[a] - self.sent[a]
            self.peak_bound = max(self.peak_bound, moved / max(SHORTEST, inside))

    def keep_reading(self):
        try:
            while not self.stop.wait(0.01):
                self.read_counters()
        except (OSError, ValueError) as error:
            self.error = error

    def wait_past(self, moment):
        """Waits for a reading that started after moment."""
        while True:
            if self.error is not None:
                fail(f"the counters could no longer be read: {self.error}")
            with self.lock:
                if self.starts[-1] > moment:
                    return
            time.sleep(0.005)

    def bounds(self, since, until):
        """The least the counters (received, sent) can have been at since and the most they can
        have been at until; until must lie before the latest reading."""
        with self.lock:
            a = bisect_right(self.ends, since) - 1
            b = bisect_left(self.starts, until)
            low = (self.received[a], self.sent[a]) if a >= 0 else (0, 0)
            return low, (self.received[b], self.sent[b])

    def total(self, moment):
        """Both counters together at moment, between the readings around it."""
        i = bisect_left(self.mids, moment)
        if i == 0:
            return self.received[0] + self.sent[0]
        if i == len(self.mids):
            return self.received[-1] + self.sent[-1]
        t0, t1 = self.mids[i - 1], self.mids[i]
        c0, c1 = self.received[i - 1] + self.sent[i - 1], self.received[i] + self.sent[i]
        return c0 + (c1 - c0) * (moment - t0) / (t1 - t0)

    def rates(self, ends_from, ends_until, spans):
        """The least and the most rate over the given spans ending between the two moments."""
        with self.lock:
            found = []
            moment = ends_from
            while moment <= ends_until:
                for span in spans:
                    found.append((self.total(moment) - self.total(moment - span)) / span)
                moment += 0.02
            return min(found), max(found)

    def now(self):
        with self.lock:
            return self.received[-1], self.sent[-1]


class Watch:
    """The program's rows as read over AT-SPI, each read held against the kernel."""

    def __init__(self, args, kernel):
        self.pid = args.pid
        self.window = args.window
        self.netns = args.netns
        self.stderr = args.stderr
        self.kernel = kernel
        app = wait_for("the program is not on the accessibility bus", lambda: application(self.pid))
        self.frame = wait_for("the program shows no window to a screen reader",
                              lambda: next((c for c in app if c.getRole() == pyatspi.ROLE_FRAME), None))
        # What the figures on screen may lag behind: the interval, and the spans their rates
        # may have been measured over.
        self.age = 1 + LATE
        self.spans = [1, 1 + LATE]
        # Since when the veth link's traffic has been steady, shaped or none; None while it is
        # not.
        self.steady_since = None
        self.reads = 0

    def read(self):
        """One reading of every row, all of them well-formed. The rows are read one by one, and
        a cycle may change them between two: the reading counts once two in a row agree."""
        texts = None
        for _ in range(20):
            start = time.monotonic()
            try:
                texts, again = rows(self.frame), rows(self.frame)
            except Exception:  # a row gone under the reader
                texts, again = None, None
            end = time.monotonic()
            if texts is not None and texts == again:
                parsed = [parse_row(text) for text in texts]
                if None in parsed:
                    self.check_stderr(f"; the rows read {texts}")
                    fail(f"rows that do not read as line, counters and rates: {texts}")
                by_address = {row.address: row for row in parsed}
                if len(by_address) != len(parsed):
                    fail(f"two rows show the same address: {texts}")
                self.kernel.wait_past(end)
                return Read(start, end, by_address)
        fail(f"no two readings of the rows in a row agreed; the last: {texts}")

    def check_stderr(self, besides=""):
        with open(self.stderr) as text:
            errors = text.read()
        if FAILURE_LINE in errors:
            fail(f"the statistics requests failed: {errors.strip()}{besides}")

    def check(self, read):
        """What holds at every reading: only the Ethernet kind shows, no failure line was
        written, the veth link's counters are the kernel's at most one interval and the
        rounding apart, its Max never exceeds the highest rate the link had, and while its
        traffic is steady its rate is the true one."""
        self.reads += 1
        self.check_stderr()
        for row in read.rows.values():
            if row.kind != "Ethernet":
                fail(f"a row of another kind than the links here: '{row.text}'")
        row = read.rows.get(HERE)
        if row is None:
            fail(f"no row for the veth link {HERE}: {[r.text for r in read.rows.values()]}")
        since = read.start - self.age
        low, high = self.kernel.bounds(since, read.end)
        for name, shown, least, most in (("received", row.received, low[0], high[0]),
                                         ("sent", row.sent, low[1], high[1])):
            if shown[1] < least or shown[0] > most:
                fail(f"'{row.text}': {name} counter is not the kernel's, which counted {least} "
                     f"bytes {read.start - since:.1f} s before the reading and {most} after it")
        peak_bound = self.kernel.peak_bound
        if row.peak[0] > (1 + TOLERANCE) * peak_bound:
            fail(f"'{row.text}': Max exceeds the highest rate the link had over any interval, "
                 f"at most {peak_bound:.0f} bytes/s")
        if row.peak[1] < row.rate[0]:
            fail(f"'{row.text}': Max is below the rate")
        if self.steady_since is not None and since - max(self.spans) > self.steady_since:
            least, most = self.kernel.rates(since, read.end, self.spans)
            if row.rate[1] < (1 - TOLERANCE) * least or row.rate[0] > (1 + TOLERANCE) * most:
                fail(f"'{row.text}': the link moved {least:.0f} to {most:.0f} bytes/s over the "
                     f"intervals that can have ended in the {read.end - since:.1f} s before the "
                     f"reading")
        return row

    def hold(self, seconds, pause=0.2):
        """Reads and checks for a while; the readings."""
        reads = []
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            read = self.read()
            self.check(read)
            reads.append(read)
            time.sleep(pause)
        return reads

    def until(self, what, holds, seconds):
        """Reads and checks until holds(read) is true, for at most a couple of intervals and
        the lateness; fails with what otherwise."""
        deadline = time.monotonic() + seconds
        while True:
            read = self.read()
            self.check(read)
            if holds(read):
                return read
            if time.monotonic() > deadline:
                fail(f"{what}; the rows read {[r.text for r in read.rows.values()]}")
            time.sleep(0.1)

    def set_interval(self, seconds):
        """Sets the interval through its dialog, opened from the pop-up menu by its mnemonic,
        as a user does with the mouse and the keyboard."""
        run("xdotool", "mousemove", "--window", self.window, "20", "10", "click", "3")
        time.sleep(0.7)
        run("xdotool", "key", "i")
        find = lambda: subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                                       "Interval time after current interval"],
                                      capture_output=True, text=True).stdout.split()
        dialog = wait_for("no Interval dialog", find, 5)[0]
        run("xdotool", "windowactivate", "--sync", dialog, "key", "ctrl+a", "type", str(seconds))
        run("xdotool", "key", "Return")
        wait_for("the Interval dialog is still open after Enter", lambda: not find(), 5)
        return time.monotonic()


def process_state(pid):
    with open(f"/proc/{pid}/stat") as stat:
        return stat.read().rsplit(")", 1)[1].split()[0]


def live_links(netns):
    """The namespace's links other than loopback: name, MTU and IPv4 addresses, the primary
    first, with the kernel's word on which are secondary."""
    links = {}
    for link in json.loads(run("ip", "-j", "-n", netns, "address", "show")):
        if link["ifname"] == "lo":
            continue
        addresses = [(a["local"], bool(a.get("secondary"))) for a in link.get("addr_info", [])
                     if a["family"] == "inet"]
        links[link["ifname"]] = (link["mtu"], addresses)
    return links


def shown_as_live(read, netns, exactly):
    """Whether every row is a live link's primary address with that link's MTU, and, when
    exactly, every live link with an address has its row. The live links are read after the
    rows, and the links held still meanwhile."""
    primaries = {addresses[0][0]: mtu for mtu, addresses in live_links(netns).values() if addresses}
    shown = {row.address: row.mtu for row in read.rows.values()}
    if exactly:
        return shown == primaries
    return all(primaries.get(address) == mtu for address, mtu in shown.items())


class Processes:
    """Programs started in the namespaces, ended when the checks end."""

    def __init__(self):
        self.started = []

    def start(self, netns, code, *args):
        process = subprocess.Popen(["ip", "netns", "exec", netns, "/usr/bin/python3", "-c", code, *args])
        self.started.append(process)
        return process

    def end(self, process):
        process.kill()
        process.wait()

    def end_all(self):
        for process in self.started:
            if process.poll() is None:
                self.end(process)


# Datagrams at a steady pace above the shaped rate, so that the shaper always has a frame
# waiting and sends at exactly its rate; what it cannot take it drops.
PACED_SENDER = """
import socket, sys, time
to, port, rate = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
payload = bytes(1472)
every = 5 * (len(payload) + 42) / rate
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.connect((to, port))
due = time.monotonic()
while True:
    for _ in range(5):
        try:
            s.send(payload)
        except OSError:
            pass
    due += every
    time.sleep(max(0.0, due - time.monotonic()))
"""
DATAGRAM_SINK = """
import socket, sys
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind((sys.argv[1], int(sys.argv[2])))
while True:
    s.recv(65536)
"""
BULK_SENDER = """
import socket, sys
to, port, left = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
block = memoryview(bytes(4 << 20))
with socket.create_connection((to, port)) as s:
    while left > 0:
        s.sendall(block[:min(left, len(block))])
        left -= len(block)
"""
STREAM_SINK = """
import socket, sys
server = socket.create_server((sys.argv[1], int(sys.argv[2])))
connection, _ = server.accept()
room = bytearray(4 << 20)
while connection.recv_into(room):
    pass
"""


STARTED = time.monotonic()


def say(step):
    print(f"{time.monotonic() - STARTED:5.1f} s: {step}", flush=True)


def shows_link(pid, link):
    """Whether the process, once in the namespace, shows the link among its counters."""
    try:
        with open(f"/proc/{pid}/net/dev") as table:
            return any(line.strip().startswith(link + ":") for line in table)
    except OSError:
        return False


def main():
    parser = argparse.ArgumentParser()
    for option in ("--window", "--netns", "--peer", "--link", "--stderr"):
        parser.add_argument(option, required=True)
    parser.add_argument("--pid", type=int, required=True)
    args = parser.parse_args()
    netns = args.netns
    processes = Processes()
    kernel = None
    try:
        # A process of the namespace's own whose /proc shows the namespace's counters.
        witness = subprocess.Popen(["ip", "netns", "exec", netns, "sleep", "infinity"])
        processes.started.append(witness)
        wait_for("the namespace's counters cannot be read", lambda: shows_link(witness.pid, args.link))
        kernel = Kernel(witness.pid, args.link)
        watch = Watch(args, kernel)
        steps(watch, kernel, processes, args)
        print(f"figures: {watch.reads} readings held against the kernel")
    finally:
        if kernel is not None:
            kernel.stop.set()
            kernel.thread.join()
        processes.end_all()


def steps(watch, kernel, processes, args):
    netns, peer = args.netns, args.peer
    ip_batch = lambda commands: run("ip", "-n", netns, "-batch", "-", stdin="".join(c + "\n" for c in commands))

    # A link to be replaced later, shown from the start.
    ip_batch(["link add figd mtu 1404 type ifb", "address add 10.77.4.1/24 dev figd", "link set figd up"])
    watch.until("the veth link and the link to be replaced are not shown",
                lambda r: HERE in r.rows and "10.77.4.1" in r.rows and r.rows["10.77.4.1"].mtu == 1404, 3)

    # 1. Steady traffic at the shaped rate: the rows follow the kernel.
    say("steady shaped traffic")
    processes.start(peer, DATAGRAM_SINK, THERE, "5001")
    time.sleep(0.3)
    sender = processes.start(netns, PACED_SENDER, THERE, "5001", str(1.3 * SHAPED))
    watch.steady_since = time.monotonic() + 0.5
    watch.hold(3.5 + LATE)
    start, before = time.monotonic(), sum(kernel.now())
    watch.hold(5)
    moved = (sum(kernel.now()) - before) / (time.monotonic() - start)
    if abs(moved - SHAPED) > TOLERANCE * SHAPED:
        fail(f"the veth link moved {moved:.0f} bytes/s; it is shaped to {SHAPED}")

    # 2. The interval to 10 s and back to 1 s through the dialog, the traffic running on. The
    # new interval starts after the current one.
    say("the interval to 10 s and back")
    changed = watch.set_interval(10)
    watch.age, watch.spans = 10 + LATE, [1, 1 + LATE, 10, 10 + LATE]
    reads = watch.hold(14 - (time.monotonic() - changed))
    texts = {read.rows[HERE].text for read in reads if read.start > changed + 1 + LATE}
    if len(texts) > 3:
        fail(f"{len(texts)} different figures in 12 s at an interval of 10 s: {sorted(texts)}")
    changed = watch.set_interval(1)
    watch.hold(10 + LATE - (time.monotonic() - changed))
    watch.age = 1 + LATE
    reads = watch.hold(5)
    texts = {read.rows[HERE].text for read in reads}
    if len(texts) < 3:
        fail(f"{len(texts)} different figures in 5 s at an interval of 1 s: {sorted(texts)}")
    watch.spans = [1, 1 + LATE]

    # 3. Stopped for 5 s and resumed: the first rate after it is over the whole stop.
    say("stopped and resumed")
    os.kill(args.pid, signal.SIGSTOP)
    stopped = time.monotonic()
    wait_for("the program did not stop", lambda: process_state(args.pid) == "T", 2)
    time.sleep(5 - (time.monotonic() - stopped))
    os.kill(args.pid, signal.SIGCONT)
    watch.spans = [1, 1 + LATE, time.monotonic() - stopped + 1, time.monotonic() - stopped + 1 + LATE]
    watch.age = time.monotonic() - stopped + 1 + LATE
    watch.hold(1.5)
    watch.age = 1 + LATE
    watch.hold(4)
    watch.spans = [1, 1 + LATE]

    # 4. One shown link deleted and another added at once: within a couple of intervals the
    # one is gone and the other shown.
    say("a link replaced")
    ip_batch(["link del figd", "link add fign mtu 1405 type ifb", "address add 10.77.5.1/24 dev fign",
              "link set fign up"])
    watch.until("the deleted link still shows or the added one does not",
                lambda r: "10.77.4.1" not in r.rows and "10.77.5.1" in r.rows and r.rows["10.77.5.1"].mtu == 1405,
                2 + LATE)

    # 5. 40 s of churn over 160 names, 120 links at a time, each new link with an address and
    # an MTU of its own; four go and four come every second.
    say("link churn")
    choose = random.Random(120)
    made = 0
    def create(name):
        nonlocal made
        made += 1
        return [f"link add {name} mtu {1000 + made % 400} type ifb",
                f"address add 10.{128 + made // 200}.{made % 200}.1/24 dev {name}", f"link set {name} up"]
    names = [f"fc{i}" for i in range(160)]
    live = set(choose.sample(names, 120))
    ip_batch([command for name in sorted(live) for command in create(name)])
    churn_end = time.monotonic() + 40
    next_turn = time.monotonic()
    while time.monotonic() < churn_end:
        if time.monotonic() >= next_turn:
            going = choose.sample(sorted(live), 2)
            coming = choose.sample(sorted(set(names) - live), 2)
            ip_batch([f"link del {name}" for name in going] +
                     [command for name in coming for command in create(name)])
            live = (live - set(going)) | set(coming)
            next_turn += 0.5
        watch.check(watch.read())
        time.sleep(0.1)
    watch.until("a row shows a link that is gone, or another link's MTU",
                lambda r: shown_as_live(r, netns, exactly=False), 2 + LATE)
    ip_batch([f"link del {name}" for name in sorted(live)])
    watch.until("rows of the churned links are left, or live links have none",
                lambda r: shown_as_live(r, netns, exactly=True), 2 + LATE)

    # 6. More than 4 GiB over the unshaped link: the sent counter is the kernel's, not cut to
    # 32 bits.
    say("more than 4 GiB")
    processes.end(sender)
    watch.steady_since = None
    run("tc", "-n", netns, "qdisc", "del", "dev", args.link, "root")
    # The two ends take the CPU the program and the reader need too; the figures on screen may
    # then lag a little more behind the counters, which move by a gigabyte a second.
    processes.start(peer, STREAM_SINK, THERE, "5002")
    time.sleep(0.3)
    bulk = processes.start(netns, BULK_SENDER, THERE, "5002", str(int(4.3 * 2**30)))
    watch.age = 1 + 3 * LATE
    deadline = time.monotonic() + 60
    while bulk.poll() is None:
        if time.monotonic() > deadline:
            fail("4.3 GiB did not pass the veth link within a minute")
        watch.check(watch.read())
        time.sleep(0.2)
    if bulk.returncode != 0:
        fail(f"the bulk sender ended with {bulk.returncode}")
    watch.steady_since = time.monotonic() + 0.5
    sent = kernel.now()[1]
    if sent <= 4 * 2**30:
        fail(f"the kernel counted only {sent} bytes sent")
    read = watch.until("the sent counter does not show what the kernel counted",
                       lambda r: r.rows[HERE].sent[0] <= sent <= r.rows[HERE].sent[1], 2 + LATE)
    print(f"after {sent} bytes sent: {read.rows[HERE].text}")
    watch.age = 1 + LATE
    watch.hold(3)

    # 7. A link whose second address in its subnet is secondary shows the primary one, whether
    # it was shown before the second came or had both from the start.
    say("secondary addresses")
    ip_batch(["link add figs mtu 1407 type ifb", "address add 10.77.7.1/24 dev figs", "link set figs up"])
    watch.until("the link with one address is not shown", lambda r: "10.77.7.1" in r.rows, 2 + LATE)
    ip_batch(["address add 10.77.7.2/24 dev figs",
              "link add figt mtu 1408 type ifb", "address add 10.77.8.1/24 dev figt",
              "address add 10.77.8.2/24 dev figt", "link set figt up"])
    links = live_links(netns)
    if links["figs"][1] != [("10.77.7.1", False), ("10.77.7.2", True)] or \
            links["figt"][1] != [("10.77.8.1", False), ("10.77.8.2", True)]:
        fail(f"the kernel does not hold the second addresses as secondary: {links}")
    watch.until("the links with a secondary address do not show their primary one",
                lambda r: shown_as_live(r, netns, exactly=True), 2 + LATE)
    for read in watch.hold(3):
        if not shown_as_live(read, netns, exactly=True):
            fail(f"rows other than the live links' primary addresses: "
                 f"{[r.text for r in read.rows.values()]}")


main()
