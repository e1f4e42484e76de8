#!/usr/bin/env bash
# Wall time of a whole `pagerctl --simulator=FLASH write`, from exec to exit: the WRITE with its real
# pauses, on a simulated pager whose memory lives in a file on the disk. The pauses alone take
# 1,518 ms; goal: within 1.03 times that, 1,564 ms. Prints the mean wall time over that floor as
# the ratio. Measure a Release build.
# Uses hyperfine when it is installed (scripts/install-deps installs it), otherwise a timed loop.
# Usage: bench/pagerctl_write_bench.sh [PAGERCTL] [RUNS]   (default: build/src/cli/pagerctl, 10 runs)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
pagerctl=$(realpath "${1:-$root/build/src/cli/pagerctl}")
runs=${2:-10}
floor_ms=1518
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

"$pagerctl" build "$root/examples/english-pager.json" -o image.sav
write=("$pagerctl" --simulator="$work/pager.flash" write image.sav -q)
echo "WRITE floor (the pauses): $floor_ms ms; goal: at most 1564 ms, a ratio of 1.03"

ratio() {
  awk -v floor="$floor_ms" '{ printf "pagerctl write: %.0f ms wall per call, ratio %.3f to the pauses\n", $1, $1 / floor }'
}

if command -v hyperfine >/dev/null; then
  hyperfine -N --warmup 1 --runs "$runs" --export-csv "$work/times.csv" "${write[*]}"
  # The mean is the sixth field from the end, whatever commas the command holds.
  awk -F, 'NR == 2 { print $(NF - 6) * 1000 }' "$work/times.csv" | ratio
  exit
fi

"${write[@]}" >/dev/null  # the first run makes the memory file
TIMEFORMAT='%R'
total=$( { time for ((i = 0; i < runs; i++)); do "${write[@]}" >/dev/null; done; } 2>&1)
awk -v n="$runs" '{ print $1 * 1000 / n }' <<<"$total" | ratio
