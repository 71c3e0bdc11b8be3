#!/usr/bin/env bash
# End-to-end: the usage that outlives the window. The program runs in a network namespace of
# the test's own, joined by a quiet veth pair to a second one; traffic crosses the link, the
# program is killed with SIGKILL, more traffic crosses while no copy runs, and the program is
# started again and closed. `tarnwick --usage=json`, asked while a copy runs and after the last
# one closed, gives exactly the bytes the kernel counted on the link since the first count.
# Skipped (77) without root, the X tools or python3.
# Usage: usage_e2e_test.sh TARNWICK
set -euo pipefail
tarnwick=$1
here=$(cd "$(dirname "$0")" && pwd)
command -v python3 >/dev/null || { echo "SKIP: python3 is not installed"; exit 77; }
. "$here/netns_session.sh" twusage

join_peer twusagepeer usea useb 10.79.0
export TARNWICK_CONFIG_DIR=$work/config
cd "$work"

# The kernel's counters of the link now, "RECEIVED SENT".
kernel_counters() {
    ip -n "$ns" -j -s link show dev usea |
        python3 -c 'import json, sys; s = json.load(sys.stdin)[0]["stats64"]; print(s["rx"]["bytes"], s["tx"]["bytes"])'
}

# What the store counted of the link, "RECEIVED SENT", or nothing while it does not know it.
stored_counters() {
    "$tarnwick" --usage=json 2>/dev/null | python3 -c '
import json, sys
for link in json.load(sys.stdin)["interfaces"]:
    if link["name"] == "usea":
        print(sum(d["received"] for d in link["days"]), sum(d["sent"] for d in link["days"]))' || true
}

# Waits until the store has counted the link sending $1 bytes.
counted_sent() { local counted; counted=$(stored_counters); [ -n "$counted" ] && [ "${counted#* }" = "$1" ]; }
wait_for_store() {
    eventually counted_sent "$1" || fail "the store did not count $1 bytes sent: $(stored_counters)"
}

# Datagrams of 1000 bytes from the namespace to the peer, which has no listener there.
send() {
    ip netns exec "$ns" python3 -c '
import socket, sys
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
for _ in range(int(sys.argv[1])):
    s.sendto(b"u" * 1000, ("10.79.0.2", 9))' "$1"
}

"$tarnwick" --usage >/dev/null 2>"$work/no-store" && fail "--usage answered without a store"
grep -q "nothing has been counted yet" "$work/no-store" || fail "--usage without a store said: $(cat "$work/no-store")"

start_program ip netns exec "$ns" "$tarnwick" /lan 2>"$work/stderr-first"
# The first cycle writes: counting begins with the counters of that moment, which the quiet
# link still shows.
wait_for_store 0
read -r received0 sent0 < <(kernel_counters)

send 3000
sleep 1
kill -KILL "$app"
wait "$app" 2>/dev/null || true
# The kernel goes on counting while no copy runs.
send 2000
read -r received1 sent1 < <(kernel_counters)
[ $((sent1 - sent0)) -ge 5000000 ] || fail "the traffic was not sent: $((sent1 - sent0)) bytes"

start_program ip netns exec "$ns" "$tarnwick" /lan 2>"$work/stderr-second"
# The start counts what moved since the last count, read while the copy runs.
wait_for_store $((sent1 - sent0))
close_program
status=0
wait "$app" || status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status: $(cat "$work/stderr-second")"
for said in "$work/stderr-first" "$work/stderr-second"; do
    [ -s "$said" ] && fail "the program wrote to standard error: $(cat "$said")"
done

read -r received2 sent2 < <(kernel_counters)
counted=$(stored_counters)
expected="$((received2 - received0)) $((sent2 - sent0))"
[ "$counted" = "$expected" ] || fail "the store counted $counted, the kernel $expected since the first count"
kind=$("$tarnwick" --usage=json | python3 -c '
import json, sys
print([l["kind"] for l in json.load(sys.stdin)["interfaces"] if l["name"] == "usea"][0])')
[ "$kind" = "Ethernet" ] || fail "the link's kind is $kind"
echo "usage_e2e: all checks passed (received $((received2 - received0)), sent $((sent2 - sent0)) bytes)"
