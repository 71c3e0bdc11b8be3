# Sourced by the end-to-end tests of the launch: a private desktop whose one application only
# adds a line to $work/marker each time it opens, and a stored list, beside the settings, that
# chooses the object IDs given as arguments.
export XDG_DATA_HOME=$work/data XDG_DATA_DIRS=$work/system-data XDG_CONFIG_HOME=$work/xdg
export HOME=$work/home TARNWICK_CONFIG_DIR=$work/config
mkdir -p "$XDG_DATA_HOME/applications" "$XDG_DATA_DIRS" "$HOME" "$TARNWICK_CONFIG_DIR"
cat > "$XDG_DATA_HOME/applications/tarnwick-e2e-marker.desktop" <<ENTRY
[Desktop Entry]
Type=Application
Name=Marker
Exec=/bin/sh -c "echo opened >> $work/marker"
ENTRY
{
    echo '[Objectids]'
    for id in "$@"; do printf '%s = "\\x80\\x80\\x80\\x00"\n' "$id"; done
} > "$TARNWICK_CONFIG_DIR/QUARLOX.INI"
