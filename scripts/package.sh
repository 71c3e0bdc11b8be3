#!/usr/bin/env bash
# package.sh [DIR]: builds the Debian package in DIR (build-package) and checks it: the desktop
# entry, the AppStream metainfo and the package pass their validators; the package holds the
# program, the desktop entry, the icons, the metainfo and the manual page, in the layout
# `cmake --install` gives; and the program installed from it into a temporary root answers
# --version with the package's version. Prints the package's path last.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
dir=${1:-build-package}

# The flags a package build of the distribution uses (hardening, reproducible paths); CMake
# reads no CPPFLAGS, so the preprocessor's go with the compiler's.
eval "$(dpkg-buildflags --export=sh)"
export CXXFLAGS="$CPPFLAGS $CXXFLAGS"
scripts/build.sh "$dir" -DTARNWICK_TESTS=OFF -DTARNWICK_BENCH=OFF
rm -f "$dir"/tarnwick_*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
debs=("$dir"/tarnwick_*.deb)
deb=${debs[0]}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "package check failed: $*" >&2; exit 1; }

# What the package holds.
dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' | grep -v '/$' | sort > "$work/package-files"
for file in /usr/bin/tarnwick /usr/share/applications/tarnwick.desktop \
            /usr/share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128,256x256}/apps/tarnwick.png \
            /usr/share/man/man1/tarnwick.1.gz /usr/share/doc/tarnwick/copyright; do
    grep -qx "$file" "$work/package-files" || fail "$file is not in the package"
done
metainfo=$(grep -x '/usr/share/metainfo/.*\.metainfo\.xml' "$work/package-files") ||
    fail "no AppStream metainfo in the package"

# `cmake --install` with a prefix gives the same files.
cmake --install "$dir" --prefix "$work/install/usr" >/dev/null
(cd "$work/install" && find . -type f -o -type l) | sed 's|^\./|/|' | sort > "$work/install-files"
diff -u "$work/package-files" "$work/install-files" >&2 ||
    fail "cmake --install and the package differ"

# The validators, on the files as installed.
dpkg -x "$deb" "$work/root"
desktop-file-validate "$work/root/usr/share/applications/tarnwick.desktop" ||
    fail "desktop-file-validate"
appstreamcli validate --no-net "$work/root$metainfo" >&2 || fail "appstreamcli validate"
lintian --fail-on error --suppress-tags-from-file /dev/null "$deb" >&2 || fail "lintian"

# The installed program starts, without a display, and says its version.
version=$(dpkg-deb -f "$deb" Version)
answer=$(env -u DISPLAY "$work/root/usr/bin/tarnwick" --version) || fail "tarnwick --version failed"
[[ $answer == "Tarnwick $version - "* ]] || fail "tarnwick --version said '$answer', the package is $version"

echo "$deb"
