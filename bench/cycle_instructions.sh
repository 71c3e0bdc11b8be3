#!/usr/bin/env bash
# The monitor cycle's own instructions per steady cycle (callgrind, counting only inside
# MonitorCycle, user space), in the benchmark's namespaces of each size: two runs of a few and of
# more cycles, so the first cycle (the cache's fill, the links' sysfs reads) and the start-up
# cancel out. Instruction counts hold steady on a loaded machine, unlike times. Needs root and
# valgrind.
#   cycle_instructions.sh BUILD_DIR [LINKS...]     (10 43 201 1000 by default)
set -euo pipefail
build=$(realpath "$1")
shift
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10 43 201 1000)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
few=50
more=250

# The instructions of n cycles at a size, start-up and the first cycle included.
instructions() {
    local links=$1 n=$2 dir=$work/$1-$2
    mkdir -p "$dir"
    (cd "$dir" && BENCH_LINKS=$links valgrind --tool=callgrind --trace-children=yes \
        --toggle-collect='MonitorCycle*' "$build/bench/bench_monitor_cycle" --cycles="$n" >/dev/null 2>&1)
    grep -h '^summary:' "$dir"/callgrind.out.* | awk '{s += $2} END {print s}'
}

echo "| Links | Instructions per cycle | Per link |"
echo "|---|---|---|"
for links in "${sizes[@]}"; do
    a=$(instructions "$links" $few)
    b=$(instructions "$links" $more)
    awk -v a="$a" -v b="$b" -v n=$((more - few)) -v l="$links" \
        'BEGIN {c = (b - a) / n; printf "| %d | %.0f | %.1f |\n", l, c, c / l}'
done
