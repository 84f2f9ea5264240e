#!/bin/sh
# Reads every window state of the program over AT-SPI on a private X display
# and session bus: atspi-names.sh SCENES_PROGRAM THEME [DUMP_FILE]
set -e
here=$(dirname "$0")
number=$(mktemp)
trap 'kill $xvfb 2>/dev/null; rm -f "$number"' EXIT
# Xvfb picks a free display itself and writes its number once it is ready.
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$number" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do
  [ -s "$number" ] && break
  sleep 0.1
done
[ -s "$number" ] || { echo "atspi-names.sh: Xvfb did not start" >&2; exit 1; }
DISPLAY=":$(cat "$number")" dbus-run-session -- /usr/bin/python3 "$here/atspi_names.py" "$@"
