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
