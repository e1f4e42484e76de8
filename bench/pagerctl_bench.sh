#!/usr/bin/env bash
# Wall time per call of `pagerctl show` and `pagerctl build`: the whole process, from exec to exit,
# on the Chinese example (every text goes through the code page). Goal: well under 20 ms a call.
# build's figure includes the safe save's two disk flushes (the file and its folder); when /dev/shm
# exists, build into memory is measured too, to tell the process's own time from the disk's.
# Uses hyperfine when it is installed, otherwise a timed loop.
# Usage: bench/pagerctl_bench.sh [PAGERCTL] [RUNS]   (default: build/src/cli/pagerctl, 200 runs)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
pagerctl=${1:-$root/build/src/cli/pagerctl}
runs=${2:-200}
example=$root/examples/chinese-pager.json
work=$(mktemp -d)
export XDG_DATA_HOME="$work/data"  # the programming log of the runs, out of the user's own
trap 'rm -rf "$work"' EXIT

"$pagerctl" build "$example" -o "$work/image.sav"
show=("$pagerctl" show "$work/image.sav")
build=("$pagerctl" build "$example" -o "$work/out.sav")
memory=$(mktemp -d -p /dev/shm 2>/dev/null || true)
[[ -n $memory ]] && trap 'rm -rf "$work" "$memory"' EXIT
buildInMemory=("$pagerctl" build "$example" -o "$memory/out.sav")

if command -v hyperfine >/dev/null; then
  exec hyperfine -N --warmup 10 --runs "$runs" "${show[*]}" "${build[*]}" ${memory:+"${buildInMemory[*]}"}
fi

# Wall and CPU (user + system) milliseconds per call over $runs calls, after a few warm-up calls.
# The CPU figure is the steadier one on a busy machine.
perCall() {
  for _ in 1 2 3 4 5; do "$@" >/dev/null; done
  local TIMEFORMAT='%R %U %S' times
  times=$( { time for ((i = 0; i < runs; i++)); do "$@" >/dev/null; done; } 2>&1)
  awk -v n="$runs" '{ printf "%.2f ms wall, %.2f ms CPU", $1 * 1000 / n, ($2 + $3) * 1000 / n }' <<<"$times"
}

echo "pagerctl show:  $(perCall "${show[@]}") per call ($runs calls)"
echo "pagerctl build: $(perCall "${build[@]}") per call ($runs calls)"
if [[ -n $memory ]]; then
  echo "pagerctl build into /dev/shm: $(perCall "${buildInMemory[@]}") per call ($runs calls)"
fi
