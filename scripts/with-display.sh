#!/usr/bin/env bash
# Runs a command with a display: the current one, else a private Xvfb.
# Exits 77 (skipped) when neither is available.
set -u
if [ -n "${DISPLAY:-}" ]; then
  exec "$@"
fi
if command -v xvfb-run >/dev/null 2>&1; then
  exec xvfb-run -a -s "-screen 0 1280x720x24" "$@"
fi
echo "window tests skipped: no DISPLAY and no xvfb-run" >&2
exit 77
