#!/usr/bin/env bash
# On-CPU time of the running program's monitor thread per cycle: the program runs with /all on
# a virtual display inside a network namespace of loopback and 21 veth pairs (43 links, 21
# rows), the thread that runs the monitor loop is found with gdb, and its time on the CPU is
# read from the scheduler's statistics over SECONDS seconds, one cycle each (needs root).
#   monitor_thread_cpu.sh TARNWICK [SECONDS]
set -euo pipefail
ns=twcpu$$
ip netns add $ns
trap 'kill $app $xvfb 2>/dev/null; ip netns del $ns' EXIT
ip -n $ns link set lo up
for i in $(seq 0 20); do
  ip -n $ns link add cpu${i}a type veth peer name cpu${i}b
  ip -n $ns addr add 10.66.$i.1/24 dev cpu${i}a
  ip -n $ns link set cpu${i}a up; ip -n $ns link set cpu${i}b up
done
exec {fd}<> <(:)
Xvfb -displayfd $fd -screen 0 1024x768x24 -nolisten tcp 2>/dev/null &
xvfb=$!
read -r n <&$fd
export DISPLAY=:$n TARNWICK_CONFIG_DIR=$(mktemp -d)
ip netns exec $ns $1 /all 2>/dev/null &
app=$!
sleep 4
pid=$(pgrep -n -f "^$1 /all")
tid=$(gdb -q -batch -p $pid -ex "thread apply all bt 20" 2>/dev/null | awk '/^Thread/{t=$0} /RunMonitor/{print t}' | head -1 | sed 's/.*LWP \([0-9]*\).*/\1/')
a=$(awk '{print $1}' /proc/$pid/task/$tid/schedstat)
sleep ${2:-60}
b=$(awk '{print $1}' /proc/$pid/task/$tid/schedstat)
echo "monitor thread $tid: $(( (b - a) / ${2:-60} / 1000 )) us on-CPU per second (one cycle a second)"
