#!/usr/bin/env bash
# End-to-end: with /vpn a tunnel is a connection, with /cellular it is not: in a network
# namespace of the test's own, a tun link coming up takes the title and opens the chosen
# application once each time it comes up, and only with /vpn; a tunnel whose client goes keeps
# its device but loses its carrier, and so is no connection until the client is back. A tun
# device's nominal speed (10 Gb/s) is beyond the statistics record's 32-bit field, and the title
# still tells it whole.
# Usage: connection_options_e2e_test.sh TARNWICK TUN_LINK
set -euo pipefail
tarnwick=$1
tun_link=$2
. "$(dirname "$0")/netns_session.sh" twvpn

. "$(dirname "$0")/marker_desktop.sh" "<APP:tarnwick-e2e-marker>"
cd "$work"

# A tunnel held open as its client holds it, with an address, set up.
tunnel_up() {
    hold_tun "$1" || fail "no tun link $1"
    ip -n "$ns" addr add "$2" dev "$1"
    ip -n "$ns" link set "$1" up
}

# Without /vpn a tunnel has its row, and as the last row its title, but is no connection.
start_program ip netns exec "$ns" "$tarnwick" /cellular
tunnel_up twtun0 10.97.0.1/24
expect_title "I/Face twtun0 10000000000 bps"
# An opening would follow the title's change at once; none may come while it is watched for.
eventually --within 2 test -e marker && fail "a tunnel opened the chosen application without /vpn"
close_program
ip -n "$ns" link del twtun0

# With /vpn the tunnel coming up is the connection: the title names it, the application opens
# once, and stays opened once while the tunnel stays up.
start_program ip netns exec "$ns" "$tarnwick" /vpn
expect_title "No dialup IP connection"
tunnel_up twvpn0 10.97.1.1/24
eventually test -e marker || fail "the chosen application did not open when the VPN came up"
title=$(xdotool getwindowname "$window")
[ "$title" = "I/Face twvpn0 10000000000 bps" ] || fail "title is '$title' with the VPN up"
opened_again() { [ "$(wc -l < marker)" -gt 1 ]; }
eventually --within 3 opened_again && fail "opened $(wc -l < marker) times for one coming up"

# It goes, and comes up again: one more opening.
ip -n "$ns" link del twvpn0
expect_title "No dialup IP connection"
tunnel_up twvpn0 10.97.1.1/24
eventually opened_again || true
[ "$(wc -l < marker)" -eq 2 ] || fail "opened $(wc -l < marker) times for two comings up"

# Its client goes and leaves the device set up, with its address, and no carrier: no
# connection, so the title goes. The client comes back: the carrier returns, and with it the
# title and exactly one more opening.
kill "$holder"
expect_title "No dialup IP connection"
hold_tun twvpn0 || fail "the tunnel could not be held again"
expect_title "I/Face twvpn0 10000000000 bps"
opened_thrice() { [ "$(wc -l < marker)" -ge 3 ]; }
eventually opened_thrice || fail "opened $(wc -l < marker) times when the carrier came back"
opened_more() { [ "$(wc -l < marker)" -gt 3 ]; }
eventually --within 3 opened_more && fail "opened $(wc -l < marker) times for three comings up"
close_program
echo "connection_options_e2e: all checks passed"
