#!/usr/bin/env bash
# Starts the program under a virtual screen with a window manager, over a
# file of sample addresses, and saves what a user sees:
#   screenshots/start.png          the information window over the frame
#   screenshots/menu.png           the frame with its Report menu open
#   screenshots/browses.png        two browses tiled, the left one after typing "s"
#   screenshots/form.png           the update form opened from a browse
#   screenshots/form-question.png  the form, closed with a change, asking to save it
# The program runs in a temporary folder, so no address file is left here.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
program="${1:-$here/build/shell/adressen}"
workstation="$here/build/tests/workstation"
out="$here/screenshots"
mkdir -p "$out"
work="$(mktemp -d)"
display=":$((90 + RANDOM % 9))"

while IFS='|' read -r name addition street plz city; do
  "$workstation" "$work" add "$name" "$addition" "$street" "$plz" "$city" >/dev/null
done < <(bash "$here/tools/sample_addresses.sh" 300)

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

xdotool windowsize "$frame" 1000 700
sleep 0.5
for browse in 1 2; do
  xdotool key --clearmodifiers alt+b
  sleep 0.3
  xdotool key n
  sleep 1
done
xdotool key --clearmodifiers alt+w
sleep 0.3
xdotool key i
sleep 1
xdotool key s
sleep 1
import -window root "$out/browses.png"

xdotool key Return
sleep 1
import -window root "$out/form.png"
xdotool key End
xdotool type --delay 50 " jun."
xdotool key Escape
sleep 1
import -window root "$out/form-question.png"
xdotool key Escape Escape
echo "screenshots in $out"
