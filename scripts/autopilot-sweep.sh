#!/usr/bin/env bash
# Rides every level (1..16, the goal levels too) with both bikes and
# seeds 1..5 under the autopilot, prints one table row per run and a summary,
# and exits non-zero when any run does not clear its level. Each run starts
# from a new profile that has seen the main menu once.
#
# Usage: scripts/autopilot-sweep.sh [path/to/dustline] [-- extra dustline args]
#   LEVELS="1 2 3" BIKES="heavy" SEEDS="1 2" JOBS=8 scripts/autopilot-sweep.sh
# The binary defaults to build/dev/dustline; JOBS runs that many races at once.
set -u
bin="${1:-build/dev/dustline}"
[ $# -gt 0 ] && shift
[ "${1:-}" = "--" ] && shift
extra=("$@")
levels="${LEVELS:-$(seq -s " " 1 16)}"
bikes="${BIKES:-heavy cruiser}"
seeds="${SEEDS:-1 2 3 4 5}"
jobs="${JOBS:-$(nproc 2>/dev/null || echo 4)}"

if [ ! -x "$bin" ]; then
  echo "autopilot-sweep: no executable at $bin" >&2
  exit 2
fi
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

run_one() {
  local level=$1 bike=$2 seed=$3
  local tag="l${level}-${bike}-${seed}"
  # A new player opens the main menu before the first race: it stocks the
  # profile (shields, helmets, boosts, timers, ammunition) as on a first run.
  "$bin" --headless --scene mainMenu3 --profile-dir "$out/profile-$tag" --max-seconds 0.2 \
    --report /dev/null >"$out/$tag.menu.log" 2>&1
  "$bin" --headless --autopilot --level "$level" --bike "$bike" --seed "$seed" \
    --profile-dir "$out/profile-$tag" --max-seconds 600 --report "$out/$tag.json" "${extra[@]}" \
    >"$out/$tag.log" 2>&1
  echo $? >"$out/$tag.rc"
}

running=0
for level in $levels; do
  for bike in $bikes; do
    for seed in $seeds; do
      run_one "$level" "$bike" "$seed" &
      running=$((running + 1))
      if [ "$running" -ge "$jobs" ]; then
        wait -n
        running=$((running - 1))
      fi
    done
  done
done
wait

pass=0
fail=0
printf '%-5s %-7s %-4s  %-13s %8s %5s %5s %5s %7s %7s %8s %4s %6s %5s %6s\n' level bike seed result distance hits revs ramps game_s wall_s strikes KOs picks cars dodges
for level in $levels; do
  for bike in $bikes; do
    for seed in $seeds; do
      tag="l${level}-${bike}-${seed}"
      row="$(python3 - "$out/$tag.json" <<'PY' 2>/dev/null
import json, sys
r = json.load(open(sys.argv[1]))
a = r.get("autopilot") or {}
print("%-13s %8.0f %5d %5d %5d %7.1f %7.2f %8d %4d %6d %5d %6d" % (r["result"], r.get("distance") or 0,
      r.get("hitsTaken", 0), r.get("revivals", 0), a.get("rampFlights", 0), r.get("gameSeconds", 0),
      r.get("wallSeconds", 0), a.get("strikes", 0), r.get("knockouts", 0), a.get("pickups", 0),
      r.get("carsDestroyed", 0), a.get("dodges", 0)))
PY
)"
      [ -n "$row" ] || row="NoReport (exit $(cat "$out/$tag.rc" 2>/dev/null || echo ?))"
      printf '%-5s %-7s %-4s  %s\n' "$level" "$bike" "$seed" "$row"
      case "$row" in
        LevelComplete*) pass=$((pass + 1)) ;;
        *) fail=$((fail + 1)) ;;
      esac
    done
  done
done
# Per level over its runs: how many cleared, game seconds, knock-outs, hits
# taken, revivals, pickups and cars destroyed (the jeep counts as a car).
python3 - "$out" $levels -- $bikes -- $seeds <<'PY'
import json, os, sys
out, rest = sys.argv[1], sys.argv[2:]
levels = rest[:rest.index("--")]
rest = rest[rest.index("--") + 1:]
bikes, seeds = rest[:rest.index("--")], rest[rest.index("--") + 1:]
print()
print("| level | cleared | game s (min-max) | knock-outs | hits taken | revivals | pickups | cars destroyed |")
print("|---:|---:|---|---:|---:|---:|---:|---|")
for level in levels:
    runs = []
    for bike in bikes:
        for seed in seeds:
            try:
                runs.append(json.load(open(os.path.join(out, "l%s-%s-%s.json" % (level, bike, seed)))))
            except (OSError, ValueError):
                runs.append(None)
    done = [r for r in runs if r]
    cleared = sum(1 for r in done if r.get("result") == "LevelComplete")
    secs = [r.get("gameSeconds", 0) for r in done] or [0]
    cars = [r.get("carsDestroyed", 0) for r in done] or [0]
    total = lambda k: sum(r.get(k, 0) for r in done)
    print("| %s | %d/%d | %.0f-%.0f | %d | %d | %d | %d | %d-%d |" % (
        level, cleared, len(runs), min(secs), max(secs), total("knockouts"), total("hitsTaken"),
        total("revivals"), sum((r.get("autopilot") or {}).get("pickups", 0) for r in done), min(cars), max(cars)))
PY
echo "$pass cleared, $fail not cleared"
[ "$fail" -eq 0 ]
