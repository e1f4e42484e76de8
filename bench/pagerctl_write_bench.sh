#!/usr/bin/env bash
# Wall time of a whole `pagerctl --simulator=FLASH write`, from exec to exit: the WRITE with its real
# pauses, on a simulated pager whose memory lives in a file on the disk. The pauses alone take
# 1,518 ms; goal: within 1.05 times that, 1,594 ms. Measure a Release build.
# Uses hyperfine when it is installed, otherwise a timed loop.
# Usage: bench/pagerctl_write_bench.sh [PAGERCTL] [RUNS]   (default: build/src/cli/pagerctl, 10 runs)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
pagerctl=$(realpath "${1:-$root/build/src/cli/pagerctl}")
runs=${2:-10}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

"$pagerctl" build "$root/examples/english-pager.json" -o image.sav
write=("$pagerctl" --simulator="$work/pager.flash" write image.sav -q)
echo "WRITE floor (the pauses): 1518 ms; goal: at most 1594 ms"

if command -v hyperfine >/dev/null; then
  exec hyperfine -N --warmup 1 --runs "$runs" "${write[*]}"
fi

"${write[@]}" >/dev/null  # the first run makes the memory file
TIMEFORMAT='%R'
total=$( { time for ((i = 0; i < runs; i++)); do "${write[@]}" >/dev/null; done; } 2>&1)
awk -v n="$runs" '{ printf "pagerctl write: %.0f ms wall per call (%d calls)\n", $1 * 1000 / n, n }' <<<"$total"
