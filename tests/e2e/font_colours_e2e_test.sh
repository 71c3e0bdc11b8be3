#!/usr/bin/env bash
# End-to-end: "~Font..." and "~Colours..." of the pop-up menu driven with the keyboard alone
# (Shift+F10, then the items' mnemonics). The desktop's colour dialog, a modal dialog of the
# Colours dialog, takes a colour typed into its HTML field and Return as its OK, and the window
# then shows it as its commonest colour; "Desktop default" brings the entry field's colour back.
# The desktop's font dialog, a modal dialog of the window, takes a size typed into its field and
# Return; the window grows with the font and saves it. The rows are an Ethernet link in a network
# namespace of the test's own. Skipped (77) without root or the X tools.
# Usage: font_colours_e2e_test.sh TARNWICK
set -euo pipefail
tarnwick=$1
here=$(cd "$(dirname "$0")" && pwd)
command -v convert >/dev/null || { echo "SKIP: convert is not installed"; exit 77; }
. "$here/netns_session.sh" twfnt
join_peer twfntpeer fnta fntb 10.82.0

export TARNWICK_CONFIG_DIR=$work/config HOME=$work/home
mkdir -p "$HOME"
cd "$work"
start_program ip netns exec "$ns" "$tarnwick" /lan
expect_title "I/Face fnta 10000000000 bps"

# The window's commonest colour, as rrggbb, and whether it is $1. The dialogs may stand over the
# window, so it is read only once they are closed.
commonest() {
    import -window "$window" "$work/window.png"
    convert "$work/window.png" -depth 8 -format %c histogram:info:- | sort -rn | head -n 1 |
        sed -n 's/.*#\([0-9A-Fa-f]\{6\}\).*/\1/p' | tr 'A-F' 'a-f'
}
commonest_is() { [ "$(commonest)" = "$1" ]; }
height() { xwininfo -id "$window" | awk '/Height:/{print $2}'; }
# The pop-up menu from the keyboard, then the item by its mnemonic.
menu_item() {
    xdotool windowactivate --sync "$window" key shift+F10
    eventually menu_shown || fail "no pop-up menu"
    xdotool key "$1"
}
# Whether no window of the program is named $1 on the screen.
none_named() { ! xdotool search --all --onlyvisible --pid "$app" --name "$1" >/dev/null 2>&1; }
# Closes the Colours dialog $1 with its OK, straight after the keys typed before it. The buttons'
# mnemonics press them and leave the focus on the first of them, where Return would open the
# colour dialog again; OK is the one before it.
colours_ok() {
    xdotool windowactivate --sync "$1" key shift+Tab Return
    eventually none_named "^Colours$" || fail "the Colours dialog is still open after its OK"
}

desktop=$(commonest)
menu_item c
colours=$(window_named "^Colours$") || fail "no Colours dialog"
xdotool windowactivate --sync "$colours" key alt+b
picker=$(window_named "^Background colour$") || fail "no colour dialog for the background"
expect_modal_dialog "$picker" "The colour dialog" "$colours"
xdotool windowactivate --sync "$picker" key alt+h ctrl+a
xdotool type "#ffffc0"
xdotool key Return
eventually none_named "^Background colour$" || fail "the colour dialog is still open after Return"
colours_ok "$colours"
eventually commonest_is ffffc0 || fail "the background is #$(commonest), not the #ffffc0 chosen"

menu_item c
colours=$(window_named "^Colours$") || fail "no Colours dialog"
xdotool windowactivate --sync "$colours" key alt+d
colours_ok "$colours"
eventually commonest_is "$desktop" || fail "Desktop default left #$(commonest), not the desktop's #$desktop"

before=$(height)
menu_item f
font_dialog() { xdotool search --all --onlyvisible --pid "$app" --name "[Ff]ont" 2>/dev/null | head -n 1 | grep .; }
font=$(eventually font_dialog) || fail "no font dialog"
expect_modal_dialog "$font" "The font dialog"
xdotool windowactivate --sync "$font" key alt+s ctrl+a
xdotool type 20
xdotool key Return
eventually none_named "[Ff]ont" || fail "the font dialog is still open after Return"
taller() { [ "$(height)" -gt "$before" ]; }
eventually taller || fail "the window is $(height) pixels high after a 20-point font, as before"
close_program
grep -q '^font = "20\.' "$TARNWICK_CONFIG_DIR/profile.ini" ||
    fail "no 20-point font saved: $(grep '^font' "$TARNWICK_CONFIG_DIR/profile.ini")"
echo "font_colours_e2e: all checks passed"
