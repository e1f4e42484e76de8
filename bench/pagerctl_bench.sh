#!/usr/bin/env bash
# Wall time per call of `pagerctl show` and `pagerctl build`: the whole process, from exec to exit,
# on the Chinese example (every text goes through the code page). Goal: well under 20 ms a call.
# Uses hyperfine when it is installed, otherwise a timed loop.
# Usage: bench/pagerctl_bench.sh [PAGERCTL] [RUNS]   (default: build/src/cli/pagerctl, 200 runs)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
pagerctl=${1:-$root/build/src/cli/pagerctl}
runs=${2:-200}
example=$root/examples/chinese-pager.json
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$pagerctl" build "$example" -o "$work/image.sav"
show=("$pagerctl" show "$work/image.sav")
build=("$pagerctl" build "$example" -o "$work/out.sav")

if command -v hyperfine >/dev/null; then
  exec hyperfine -N --warmup 10 --runs "$runs" "${show[*]}" "${build[*]}"
fi

# Mean milliseconds per call over $runs calls, after a few warm-up calls.
perCall() {
  for _ in 1 2 3 4 5; do "$@" >/dev/null; done
  local start end
  start=$(date +%s%N)
  for ((i = 0; i < runs; i++)); do "$@" >/dev/null; done
  end=$(date +%s%N)
  awk -v ns=$((end - start)) -v n="$runs" 'BEGIN { printf "%.2f ms", ns / n / 1e6 }'
}

echo "pagerctl show:  $(perCall "${show[@]}") per call ($runs calls)"
echo "pagerctl build: $(perCall "${build[@]}") per call ($runs calls)"
