#!/usr/bin/env bash
# Sets up, builds and runs every test, then checks that the run left the checkout as clean as
# git sees it: the tests work in temporary folders of their own, and build folders are ignored.
#   test.sh                  the normal build, in build/
#   test.sh address|thread   a sanitizer build, in build-address/ or build-thread/
# A compiler warning fails the build, so none creeps back in.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
kind=${1:-}
if [ -z "$kind" ]; then
    dir=build
    scripts/build.sh "$dir" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
else
    dir=build-$kind
    scripts/build.sh "$dir" -DTARNWICK_SANITIZE="$kind" -DTARNWICK_BENCH=OFF \
        -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
fi
status=0
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" || status=$?

# Only this project's own checkout is checked, not one it may have been unpacked inside.
if command -v git >/dev/null && [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$(pwd -P)" ]; then
    left=$(git status --porcelain --untracked-files=all)
    if [ -n "$left" ]; then
        echo "test.sh: after the tests the checkout has untracked or modified files" \
             "(a test must write only into a temporary folder of its own):" >&2
        echo "$left" >&2
        [ "$status" -ne 0 ] || status=1
    fi
else
    echo "test.sh: not a git checkout; not checking that the tests left the tree clean"
fi
exit "$status"
