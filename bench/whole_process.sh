#!/usr/bin/env bash
# Whole-process figures of the monitor beside other programs that show interface figures, one
# program at a time on one virtual display (Xvfb with a black root, no window manager), each
# inside the same network namespace of loopback and 21 veth pairs (43 links; 21 rows shown):
#   - CPU time per second (every thread's time on the CPU, from /proc/PID/task/*/schedstat) and
#     wake-ups per second (voluntary and involuntary context switches of every thread, from
#     /proc/PID/task/*/status), idle and while every shown interface moves traffic (a datagram
#     every 0.2 s to 127.0.0.1 and from each addressed veth end to its broadcast address);
#   - the resident set size after the busy run;
#   - start to first painted frame (bench_first_frame), RUNS rounds taking the programs in turn.
# Needs root (namespaces) and perf (the system calls; without it they read 0). The wake-ups of
# each thread are printed too, by its name and number.
#   whole_process.sh BUILD_DIR [SECONDS] [RUNS] [PROGRAMS...]
# PROGRAMS are any of tarnwick, tarnwick-float (float on top set), tarnwick-graph (the rows'
# graphs on), tarnwick-icon (the status icon on, docked in trayer's X tray), minimal, gkrellm,
# conky;
# all of them by default. With TARNWICK_BEFORE set to another build's program, tarnwick-before,
# tarnwick-before-float and tarnwick-before-graph run that one, to set a change beside what it
# was before. GRAPH_SETTLE sets the seconds a program with the graphs on runs before its idle
# phase (240).
set -euo pipefail
build=$(realpath "$1")
seconds=${2:-60}
runs=${3:-10}
shift $(( $# < 3 ? $# : 3 ))
programs=("$@")
[ ${#programs[@]} -gt 0 ] || programs=(tarnwick tarnwick-float minimal gkrellm conky)

ns=twwp$$
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    ip netns del $ns 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

ip netns add $ns
# Without IPv6 the links carry only the traffic made here: no neighbour discovery or group
# reports now and then while idle.
ip netns exec $ns sysctl -qw net.ipv6.conf.all.disable_ipv6=1 net.ipv6.conf.default.disable_ipv6=1
ip -n $ns link set lo up
for i in $(seq 0 20); do
    ip -n $ns link add wp${i}a type veth peer name wp${i}b
    ip -n $ns addr add 10.66.$i.1/24 dev wp${i}a
    ip -n $ns link set wp${i}a up
    ip -n $ns link set wp${i}b up
done

exec {fd}<> <(:)
Xvfb -displayfd $fd -screen 0 1024x768x24 -br -nolisten tcp -noreset 2>/dev/null &
pids+=($!)
read -r -t 10 display <&$fd
exec {fd}<&-
export DISPLAY=:$display
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

# conky set up as such a monitor: the address, the two counters and the two rates of each
# interface shown, redrawn once a second.
{
    echo "conky.config = { out_to_x = true, own_window = true, own_window_type = 'normal',"
    echo "  double_buffer = true, update_interval = 1.0, use_xft = true,"
    echo "  font = 'DejaVu Sans Mono:size=10', background = false }"
    echo "conky.text = [["
    for dev in lo $(seq -f 'wp%ga' 0 19); do
        echo "$dev \${addr $dev} \${totaldown $dev} \${totalup $dev} \${downspeed $dev} \${upspeed $dev}"
    done
    echo "]]"
} >"$work/conky.conf"

# The command line of each program, run with a home and settings folder of its own.
command_of() {
    case $1 in
        tarnwick) echo "$build/app/tarnwick /all" ;;
        tarnwick-float | tarnwick-graph | tarnwick-icon) echo "$build/app/tarnwick /all" ;;
        tarnwick-before | tarnwick-before-float | tarnwick-before-graph) echo "$TARNWICK_BEFORE /all" ;;
        minimal) echo "$build/bench/bench_minimal_window" ;;
        minimal-changing) echo "$build/bench/bench_minimal_window --changing" ;;
        gkrellm) echo "gkrellm" ;;
        conky) echo "conky -c $work/conky.conf" ;;
    esac
}

home_of() {
    local home=$work/home-$1
    if [ ! -d "$home" ]; then
        mkdir -p "$home/config"
        # GKrellM updates its monitors ten times a second unless told otherwise: once a
        # second here, as the others.
        if [ "$1" = gkrellm ]; then
            mkdir -p "$home/.gkrellm2"
            echo "update_HZ 1" >"$home/.gkrellm2/user-config"
        fi
        # Float on top set, as a user sets it: the profile's Winfloat key.
        [[ $1 == *-float ]] && printf '[zelquorbit]\nWinfloat = "\\x01\\x00\\x00\\x00"\n' >"$home/config/profile.ini"
        # The rows' graphs on: the profile's Wingraph key.
        [[ $1 == *-graph ]] && printf '[zelquorbit]\nWingraph = "\\x01\\x00\\x00\\x00"\n' >"$home/config/profile.ini"
        # The status icon on: the profile's Winicon key.
        [[ $1 == *-icon ]] && printf '[zelquorbit]\nWinicon = "\\x01\\x00\\x00\\x00"\n' >"$home/config/profile.ini"
    fi
    echo "$home"
}

# Becomes the program (ip netns exec execs it in turn), so run it in a subshell or in the
# background; $! is then the program's own process.
run_in_ns() {
    local home
    home=$(home_of "$1")
    shift
    HOME=$home TARNWICK_CONFIG_DIR=$home/config XDG_CONFIG_HOME=$home/.config exec ip netns exec $ns "$@"
}

# Traffic on every shown interface: a UDP datagram every 0.2 s to loopback and from each
# addressed veth end to its subnet's broadcast address, which the other end receives.
traffic=
start_traffic() {
    ip netns exec $ns python3 -c '
import socket, time
targets = [("lo", "127.0.0.1")] + [("wp%da" % i, "10.66.%d.255" % i) for i in range(20)]
sockets = []
for dev, address in targets:
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_BINDTODEVICE, dev.encode())
    sockets.append((s, address))
while True:
    for s, address in sockets:
        s.sendto(b"x" * 100, (address, 9))
    time.sleep(0.2)
' &
    traffic=$!
}
stop_traffic() {
    kill $traffic 2>/dev/null || true
    wait $traffic 2>/dev/null || true
}

# Sums over the threads of a process: nanoseconds on the CPU, and context switches.
cpu_ns() { cat /proc/$1/task/*/schedstat 2>/dev/null | awk '{s += $1} END {print s}'; }
switches() {
    cat /proc/$1/task/*/status 2>/dev/null | awk '/^(non)?voluntary_ctxt_switches/ {s += $2} END {print s}'
}
# Each thread's name, number and context switches.
thread_switches() {
    local t
    for t in /proc/$1/task/*; do
        printf '%s %s %s\n' "$(cat $t/comm)" "${t##*/}" \
            "$(awk '/^(non)?voluntary_ctxt_switches/ {s += $2} END {print s}' $t/status)"
    done
}

# Measures one phase of the process: prints "CPU_MS_PER_S WAKEUPS_PER_S SYSCALLS_PER_S" and the
# threads' wake-ups per second on standard error. System calls are counted by the kernel's
# tracepoint for every thread of the process (perf stat).
measure() {
    local pid=$1 label=$2 c0 s0 c1 s1 calls
    thread_switches $pid >"$work/threads0"
    c0=$(cpu_ns $pid); s0=$(switches $pid)
    calls=$(perf stat -x, -e raw_syscalls:sys_enter -p $pid -- sleep "$seconds" 2>&1 >/dev/null | awk -F, '/sys_enter/ {print $1}')
    c1=$(cpu_ns $pid); s1=$(switches $pid)
    thread_switches $pid >"$work/threads1"
    join -1 2 -2 2 <(sort -k2 "$work/threads0") <(sort -k2 "$work/threads1") |
        awk -v s="$seconds" -v l="$label" '{printf "  %s thread %s %s: %.2f wake-ups/s\n", l, $2, $1, ($5 - $3) / s}' >&2
    awk -v c=$((c1 - c0)) -v w=$((s1 - s0)) -v n="${calls:-0}" -v s="$seconds" \
        'BEGIN {printf "%.2f %.2f %.1f\n", c / s / 1e6, w / s, n / s}'
}

# Start-up and the first cycles are left out of the measures. With the graphs on, an idle
# strip goes still once a sample that moved nothing stands in each of its columns (about 225
# at this window's width, one a cycle), so the idle phase starts after as many cycles.
settle() {
    if [[ $1 == *-graph ]]; then sleep "${GRAPH_SETTLE:-240}"; else sleep 5; fi
}

echo "machine: $(nproc) processors, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs), load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "seconds per phase: $seconds; start-up rounds: $runs"
# An X tray for the status icon to dock in, while a program with its icon on runs.
tray=
start_tray() {
    trayer --edge bottom --align right --widthtype request --height 32 --SetDockType true >/dev/null 2>&1 &
    tray=$!
    pids+=($tray)
    for _ in $(seq 100); do xdotool search --onlyvisible --pid $tray >/dev/null 2>&1 && break; sleep 0.1; done
}
stop_tray() {
    kill $tray 2>/dev/null || true
    wait $tray 2>/dev/null || true
}

declare -A results
for program in "${programs[@]}"; do
    [[ $program == *-icon ]] && start_tray
    # shellcheck disable=SC2046
    run_in_ns $program $(command_of $program) >/dev/null 2>&1 &
    pid=$!
    pids+=($pid)
    settle $program
    idle=$(measure $pid "$program idle")
    if [ "$program" = minimal ]; then
        kill $pid; wait $pid 2>/dev/null || true
        # shellcheck disable=SC2046
        run_in_ns $program $(command_of minimal-changing) >/dev/null 2>&1 &
        pid=$!
        pids+=($pid)
        settle $program
    fi
    start_traffic
    sleep 3
    busy=$(measure $pid "$program busy")
    stop_traffic
    rss=$(awk '/^VmRSS/ {print $2}' /proc/$pid/status)
    kill $pid; wait $pid 2>/dev/null || true
    [[ $program == *-icon ]] && stop_tray
    results[$program]="$rss $idle $busy"
    echo "$program: RSS ${rss} KiB; idle (ms/s, wake-ups/s, system calls/s) $idle; busy $busy"
done

declare -A starts
for round in $(seq "$runs"); do
    for program in "${programs[@]}"; do
        # shellcheck disable=SC2046
        ms=$(run_in_ns $program "$build/bench/bench_first_frame" $(command_of $program) 2>>"$work/first_frame.log") || { cat "$work/first_frame.log" >&2; ms=nan; }
        starts[$program]="${starts[$program]:-} $ms"
    done
done

echo
echo "| Program | RSS | CPU idle | CPU busy | Wake-ups idle | Wake-ups busy | System calls idle / busy | Start to first frame: min / median |"
echo "|---|---|---|---|---|---|---|---|"
for program in "${programs[@]}"; do
    read -r rss ci wi ni cb wb nb <<<"${results[$program]}"
    frame=$(tr ' ' '\n' <<<"${starts[$program]}" | grep -v '^$' | sort -g |
        awk '{v[NR] = $1} END {m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.1f / %.1f ms", v[1], m}')
    printf '| %s | %.1f MiB | %s ms/s | %s ms/s | %s/s | %s/s | %s / %s per s | %s |\n' \
        "$program" "$(awk -v k=$rss 'BEGIN {print k / 1024}')" "$ci" "$cb" "$wi" "$wb" "$ni" "$nb" "$frame"
done
echo
echo "start to first frame, every run (ms):"
for program in "${programs[@]}"; do echo "  $program:${starts[$program]}"; done
