#!/usr/bin/env bash
# Start-up of the window: from exec to the end of a run that stops as soon as the window has been
# painted once (--exit-when-shown), offscreen, with a full default.sav (every page filled) in the
# start folder and the simulated programmer attached. The time is the whole process, so it is an
# upper bound of the time to the first shown window. Goals: under 400 ms and under 150 MB resident,
# also once every page has made its controls.
# Usage: bench/startup_bench.sh [PAGERPROG] [PAGERCTL] [RUNS]
#        (defaults: build/src/app/pagerprog, build/src/cli/pagerctl, 20 runs)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
pagerprog=$(realpath "${1:-$root/build/src/app/pagerprog}")
pagerctl=$(realpath "${2:-$root/build/src/cli/pagerctl}")
runs=${3:-20}
work=$(mktemp -d)
export XDG_DATA_HOME="$work/data"  # the programming log of the runs, out of the user's own
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime" "$work/start"

"$pagerctl" build "$root/examples/chinese-pager.json" -o "$work/start/default.sav"

export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work/runtime
cd "$work/start"
"$pagerprog" --simulator --exit-when-shown  # warm the file cache and the font cache

for ((i = 0; i < runs; i++)); do
  /usr/bin/time -f "%e %M" -a -o "$work/times" "$pagerprog" --simulator --exit-when-shown
done

# Memory with every page built: --screenshots shows all fourteen tabs, in both languages.
/usr/bin/time -f "%M" -o "$work/every-page" "$pagerprog" --simulator --screenshots "$work/shots" >/dev/null

# Seconds and kilobytes per run, as /usr/bin/time writes them.
sort -n "$work/times" | awk -v n="$runs" '
  { ms[NR] = $1 * 1000; if ($2 > rss) rss = $2; sum += $1 * 1000 }
  END {
    printf "start-up to first shown window, %d runs: median %.0f ms, mean %.0f ms, max %.0f ms\n",
           n, ms[int((n + 1) / 2)], sum / n, ms[n]
    printf "largest resident set: %.1f MB\n", rss / 1024
  }'
awk '{ printf "largest resident set with every page built: %.1f MB\n", $1 / 1024 }' "$work/every-page"
