#!/usr/bin/env bash
# Starts the program under a virtual screen with a window manager and takes
# screenshots of what a user sees at start and with a menu opened:
#   screenshots/start.png  the information window over the frame
#   screenshots/menu.png   the frame with its Report menu open
# The program runs in a temporary folder, so no address file is left here.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
program="${1:-$here/build/shell/adressen}"
out="$here/screenshots"
mkdir -p "$out"
work="$(mktemp -d)"
display=":$((90 + RANDOM % 9))"

Xvfb "$display" -screen 0 1024x768x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$app" "$wm" "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
sleep 1
export DISPLAY="$display"
openbox >/dev/null 2>&1 &
wm=$!
sleep 1
(cd "$work" && exec "$program") >/dev/null 2>&1 &
app=$!
sleep 3
import -window root "$out/start.png"

info="$(xdotool search --name '^Info$' | head -n 1)"
xdotool windowactivate --sync "$info" key --clearmodifiers alt+F4
sleep 1
frame="$(xdotool search --name '^Application$' | head -n 1)"
xdotool windowactivate --sync "$frame"
xdotool key --clearmodifiers alt+r
sleep 1
import -window root "$out/menu.png"
xdotool key Escape Escape
echo "screenshots in $out"
