# Sourced by the end-to-end tests that run the program in a network namespace of their own,
# with the name's prefix as argument: needs root, sets up the virtual display, and leaves $ns
# naming the namespace, which is removed when the test exits.
[ "$(id -u)" -eq 0 ] || { echo "SKIP: needs root for its network namespace"; exit 77; }
command -v ip >/dev/null || { echo "SKIP: ip is not installed"; exit 77; }
. "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"

ns=$1$$
ip netns add "$ns"
on_exit="ip netns del $ns 2>/dev/null || true"
ip -n "$ns" link set lo up

# hold_tun [--ppp] NAME: a tun device NAME in $ns (of the PPP link type with --ppp) held open
# by a process of its own, $holder, as a VPN or dial-up client holds its link: the kernel reports
# its carrier while it is held. Ending the holder takes the carrier away and leaves the device;
# holding it again brings the carrier back. Needs $tun_link, the helper that holds it.
hold_tun() {
    holder=$(ip netns exec "$ns" "$tun_link" "$@") || return 1
    pids+=("$holder")
}

# join_peer NAME HERE THERE NET: the far end of a veth pair in a namespace of its own, $peer
# (named from NAME): HERE in $ns with NET.1/24, THERE in $peer with NET.2/24, both up. Whatever
# still runs in either namespace when the test ends was started by the test, and is ended
# before they go.
join_peer() {
    peer=$1$$
    ip netns add "$peer"
    on_exit="for n in $ns $peer; do ip netns pids \$n | xargs -r kill -9; done 2>/dev/null || true
ip netns del $peer 2>/dev/null || true
$on_exit"
    for n in "$ns" "$peer"; do
        ip -n "$n" link set lo up
        # Only the test's own traffic moves the counters: no IPv6 neighbour or router chatter.
        ip netns exec "$n" sysctl -q -w net.ipv6.conf.all.disable_ipv6=1 net.ipv6.conf.default.disable_ipv6=1
    done
    ip -n "$ns" link add "$2" type veth peer name "$3" netns "$peer"
    ip -n "$ns" address add "$4.1/24" dev "$2"
    ip -n "$peer" address add "$4.2/24" dev "$3"
    ip -n "$ns" link set "$2" up
    ip -n "$peer" link set "$3" up
}
