#!/usr/bin/env bash
# Wall time of a whole `pagerctl --simulator=FLASH write`, from exec to exit: the WRITE with its real
# pauses, on a simulated pager whose memory lives in a file on the disk. The pauses alone take
# 1,518 ms; goal: within 1.03 times that, 1,564 ms. Then the same WRITE on 4 simulated programmers
# at once (--all-programmers); goal: within 1.10 times the single WRITE. Prints each mean wall time
# over that floor as its ratio. Measure a Release build.
# Uses hyperfine when it is installed (scripts/install-deps installs it), otherwise a timed loop.
# Usage: bench/pagerctl_write_bench.sh [PAGERCTL] [RUNS]   (default: build/src/cli/pagerctl, 10 runs)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
pagerctl=$(realpath "${1:-$root/build/src/cli/pagerctl}")
runs=${2:-10}
floor_ms=1518
work=$(mktemp -d)
export XDG_DATA_HOME="$work/data"  # the programming log of the runs, out of the user's own
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir gang

"$pagerctl" build "$root/examples/english-pager.json" -o image.sav
single=("$pagerctl" --simulator="$work/pager.flash" write image.sav -q)
# Every run writes the same four identities into the same pagers again, which the log would refuse
# as a run of several; the single WRITE is the same pager again, and reads its serial number back.
four=("$pagerctl" --simulator="$work/gang" --simulator-count 4 write image.sav --all-programmers --count 4 --inc-address --allow-duplicate -q)
echo "WRITE floor (the pauses): $floor_ms ms; goals: one WRITE at most 1564 ms (1.03), four at once 1.10 x one"

ratio() {
  awk -v floor="$floor_ms" -v what="$1" '{ printf "%s: %.0f ms wall per call, ratio %.3f to the pauses\n", what, $1, $1 / floor }'
}

# Mean wall time of the command in $@, in ms.
mean_ms() {
  if command -v hyperfine >/dev/null; then
    hyperfine -N --warmup 1 --runs "$runs" --export-csv "$work/times.csv" "$*" >&2
    # The mean is the sixth field from the end, whatever commas the command holds.
    awk -F, 'NR == 2 { print $(NF - 6) * 1000 }' "$work/times.csv"
    return
  fi
  "$@" >/dev/null  # the first run makes the memory files
  TIMEFORMAT='%R'
  local total
  total=$( { time for ((i = 0; i < runs; i++)); do "$@" >/dev/null; done; } 2>&1)
  awk -v n="$runs" '{ print $1 * 1000 / n }' <<<"$total"
}

one=$(mean_ms "${single[@]}")
ratio "pagerctl write" <<<"$one"
all=$(mean_ms "${four[@]}")
ratio "pagerctl write --all-programmers (4)" <<<"$all"
awk -v one="$one" -v all="$all" 'BEGIN { printf "four at once: %.3f x one WRITE\n", all / one }'
