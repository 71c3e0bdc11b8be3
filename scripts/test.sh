#!/usr/bin/env bash
# Sets up, builds and runs every test.
#   test.sh                  the normal build, in build/
#   test.sh address|thread   a sanitizer build, in build-address/ or build-thread/
# A compiler warning fails the build, so none creeps back in.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
kind=${1:-}
if [ -z "$kind" ]; then
    scripts/build.sh build -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
    ctest --test-dir build --output-on-failure -j "$(nproc)"
else
    scripts/build.sh "build-$kind" -DTARNWICK_SANITIZE="$kind" -DTARNWICK_BENCH=OFF \
        -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
    ctest --test-dir "build-$kind" --output-on-failure -j "$(nproc)"
fi
