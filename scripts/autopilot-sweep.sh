#!/usr/bin/env bash
# Rides every level whose goal the race already supports with both bikes and
# seeds 1..5 under the autopilot, and prints one line per run and a summary.
# Usage: scripts/autopilot-sweep.sh [path/to/dustline]   (default build/dev/dustline)
set -u
bin="${1:-build/dev/dustline}"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
pass=0
fail=0
for level in 1 2 3 4 5 6 9 10 11 12; do
  for bike in heavy cruiser; do
    for seed in 1 2 3 4 5; do
      report="$out/l${level}-${bike}-${seed}.json"
      "$bin" --headless --autopilot --level "$level" --bike "$bike" --seed "$seed" \
        --profile-dir "$out/profile-${level}-${bike}-${seed}" --max-seconds 600 --report "$report" >/dev/null 2>&1
      result="$(python3 -c 'import json,sys; r=json.load(open(sys.argv[1])); print(r["result"], "distance=%.0f" % (r["distance"] or 0), "hits=%s" % r["hitsTaken"], "revivals=%s" % r["revivals"], "wall=%.2fs" % r["wallSeconds"])' "$report" 2>/dev/null || echo "NoReport")"
      echo "level $level $bike seed $seed: $result"
      case "$result" in
        LevelComplete*) pass=$((pass + 1)) ;;
        *) fail=$((fail + 1)) ;;
      esac
    done
  done
done
echo "$pass passed, $fail failed"
[ "$fail" -eq 0 ]
