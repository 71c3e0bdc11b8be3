#!/usr/bin/env bash
# fuzz.sh SECONDS: builds the libFuzzer targets with clang and runs each for SECONDS.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
scripts/setup.sh
scripts/build.sh build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DTARNWICK_FUZZ=ON \
    -DTARNWICK_TESTS=OFF -DTARNWICK_BENCH=OFF -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
shopt -s nullglob
for fuzzer in build-fuzz/tests/fuzz/fuzz_*; do
    [ -x "$fuzzer" ] || continue
    name=$(basename "$fuzzer")
    corpus=build-fuzz/corpus/$name
    mkdir -p "$corpus"
    echo "== $name for ${seconds}s"
    "$fuzzer" -max_total_time="$seconds" -max_len=65536 -print_final_stats=1 "$corpus" \
        tests/fuzz/seeds/"$name" 2>&1 | tail -n 5
done
