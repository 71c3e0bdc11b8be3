#!/usr/bin/env bash
# build.sh DIR [--target NAME] [cmake options...]: configures (once) and builds Tarnwick into
# DIR: everything, or only the target NAME and what it needs.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true
target=()
if [ "${1:-}" = --target ]; then
    target=(--target "$2")
    shift 2
fi
[ -f "$dir/build.ninja" ] || cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
cmake --build "$dir" -j "$(nproc)" "${target[@]}"
