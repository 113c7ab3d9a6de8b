#!/usr/bin/env bash
# Starts the program under a virtual screen with a window manager, over a
# file of sample addresses, and saves what a user sees:
#   screenshots/start.png          the information window over the frame
#   screenshots/menu.png           the frame with its Report menu open
#   screenshots/browses.png        two browses tiled, the left one after typing "s"
#   screenshots/form.png           the update form opened from a browse
#   screenshots/form-question.png  the form, closed with a change, asking to save it
#   screenshots/import.png         the import window of a file dropped on a browse
#   screenshots/file-menu.png      the File menu with Import and Export Addresses
#   screenshots/import-contacts.png the import window of address-book contacts, some
#                                  without a postal address, chosen in File, Import
#   screenshots/export.png         the export window of File, Export Addresses
# The program runs in a temporary folder, so no address file is left here.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
program="$(realpath "${1:-$here/build/shell/adressen}")"
build="$(cd "$(dirname "$program")/.." && pwd)"
workstation="$build/tests/workstation"
file_drag="$build/tests/file_drag"
out="$here/screenshots"
mkdir -p "$out"
work="$(mktemp -d)"
display=":$((90 + RANDOM % 9))"

while IFS='|' read -r name addition street plz city; do
  "$workstation" "$work" add "$name" "$addition" "$street" "$plz" "$city" >/dev/null
done < <(bash "$here/tools/sample_addresses.sh" 300)

Xvfb "$display" -screen 0 1024x768x24 >/dev/null 2>&1 &
xvfb=$!
drag=""
trap 'kill $drag "$app" "$wm" "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
sleep 1
export DISPLAY="$display"
openbox >/dev/null 2>&1 &
wm=$!
sleep 1
# Its own configuration folder: what a run keeps (the window's size) does
# not carry into the next.
(cd "$work" && XDG_CONFIG_HOME="$work/config" exec "$program") >/dev/null 2>&1 &
app=$!
# A busy machine takes a while to start it.
info=""
for _ in $(seq 100); do
  info="$(xdotool search --name '^Info$' | head -n 1 || true)"
  [ -n "$info" ] && break
  sleep 0.2
done
sleep 1
import -window root "$out/start.png"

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
sleep 1
# The question, if it is still open, is answered with No: the form closes.
xdotool key --clearmodifiers alt+n
sleep 1

# A spreadsheet's export in Windows-1252, with a name and a postal code
# too long for their fields, a surname beside a first name, and a company
# and second street lines that want the one addition line, dragged from a
# file manager onto the right browse.
{
  printf 'Name;Vorname;Firma;Stra\xdfe;Stra\xdfe 2;PLZ;Ort\r\n'
  printf 'M\xfcller;J\xfcrgen;;Hauptstra\xdfe 5;Hinterhaus;50667;K\xf6ln\r\n'
  printf '%s;B\xe4ckerei;;Marktplatz 1;;1234567;M\xfcnster\r\n' "$(printf 'Sonnenschein und S\xf6hne %.0s' 1 2 3 4 5 6 7 8 9 10 11 12)"
  printf 'Weg;Gr\xfcner;Gr\xfcner Weg GmbH;Am Gr\xfcnen Weg 12;3. Stock;20095;Hamburg\r\n'
  printf '\xd6zt\xfcrk;Ayla;Nordwind AG;"c/o Hausverwaltung Nord\r\nBahnhofstra\xdfe 3";;80335;M\xfcnchen\r\n'
} > "$work/Kunden.csv"
"$file_drag" "$work/Kunden.csv" >/dev/null 2>&1 &
drag=$!
sleep 1
source_window="$(xdotool search --name '^File drag$' | head -n 1)"
xdotool windowmove "$source_window" 780 480
xdotool windowactivate --sync "$source_window"
sleep 0.5
xdotool mousemove --window "$source_window" 80 30 mousedown 1
sleep 0.5
for point in "800 450" "780 350" "740 250" "700 170"; do
  xdotool mousemove $point
  sleep 0.3
done
xdotool mouseup 1
sleep 2
import -window root "$out/import.png"
xdotool key Escape
sleep 1

xdotool windowactivate --sync "$frame"
xdotool key --clearmodifiers alt+f
sleep 1
import -window root "$out/file-menu.png"

# Contacts as an address book exports them: two kept for their e-mail only.
{
  printf 'Name,E-mail 1 - Value,Address 1 - Street,Address 1 - City,Address 1 - Postal Code\r\n'
  printf 'Anna Arndt,anna@example.org,Lindenweg 1,Bonn,53111\r\n'
  printf 'Newsletter,news@example.org,,,\r\n'
  printf 'Bernd Bauer,bernd@example.org,Hafenstr. 2,Hamburg,20095\r\n'
  printf 'Carla Christ,carla@example.org,,,\r\n'
} > "$work/contacts.csv"
xdotool key i
sleep 1.5
xdotool type --delay 20 "$work/contacts.csv"
xdotool key Return
sleep 2
import -window root "$out/import-contacts.png"
xdotool key Escape
sleep 1

xdotool windowactivate --sync "$frame"
xdotool key --clearmodifiers alt+f
sleep 0.5
xdotool key e
sleep 1.5
import -window root "$out/export.png"
xdotool key Escape
echo "screenshots in $out"
