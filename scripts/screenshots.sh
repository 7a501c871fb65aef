#!/usr/bin/env bash
# Regenerates the README's screenshots in docs/screenshots/ with the game's own
# --screenshot: the three track looks in a race, a fight with a rival alongside,
# the garage and the main menu. Each shot runs in a fresh profile at 1280x720;
# races ride on the autopilot, so the same build gives the same pictures.
#
#   scripts/screenshots.sh [path/to/dustline]     (default: build/release, else build/dev)
set -eu
cd "$(dirname "$0")/.."
bin="${1:-}"
if [ -z "$bin" ]; then
  for b in build/release/dustline build/dev/dustline; do
    if [ -x "$b" ]; then bin="$b"; break; fi
  done
fi
if [ -z "$bin" ] || [ ! -x "$bin" ]; then
  echo "screenshots: build the game first (make release or make build)" >&2
  exit 2
fi
out=docs/screenshots
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# name | arguments
shots=(
  "race-canyon|--level 1 --autopilot --frames 1300"
  "race-mesa|--level 2 --autopilot --frames 1000"
  "race-dune|--level 12 --autopilot --frames 1000"
  "race-fight|--level 3 --autopilot --frames 900"
  "garage|--scene bikeSelectLevel_2 --frames 120"
  "menu|--scene mainMenu3 --frames 120"
)
display=()
if [ -z "${DISPLAY:-}" ]; then display=(xvfb-run -a -s "-screen 0 1280x720x24"); fi
for shot in "${shots[@]}"; do
  name="${shot%%|*}"
  read -r -a args <<< "${shot#*|}"
  # The garage's scene name has a space; the table writes it with an underscore.
  for i in "${!args[@]}"; do args[$i]="${args[$i]//_/ }"; done
  echo "screenshots: $out/$name.png"
  "${display[@]}" "$bin" --window 1280x720 --profile-dir "$work/$name" --screenshot "$out/$name.png" \
    "${args[@]}" > "$work/$name.log" 2>&1 || { cat "$work/$name.log" >&2; exit 1; }
done
