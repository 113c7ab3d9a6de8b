#!/usr/bin/env bash
# Builds the Debian package from a built tree, checks what it holds and
# needs, unpacks it into a scratch root, validates the installed desktop
# entry, metainfo, icon and manual pages, runs the installed tool for
# scripts, and starts the installed program
# under a virtual screen of its own: started in a folder it works there,
# started through its desktop entry it works in the home folder.
#   package_test.sh BUILD_FOLDER VERSION
set -euo pipefail
build="$1"
version="$2"

tmp="$(mktemp -d)"
started=()
cleanup() {
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
step() { echo "== $*"; }

step "package"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/cpack" >"$tmp/cpack.log" 2>&1 \
  || { cat "$tmp/cpack.log"; fail "cpack did not build the package"; }
debs=("$tmp"/cpack/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one package, found: ${debs[*]}"
deb="${debs[0]}"

dpkg-deb --info "$deb"
[ "$(dpkg-deb -f "$deb" Package)" = adressen ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version is not the project's $version"
depends="$(dpkg-deb -f "$deb" Depends)"
sed 's/ ([^)]*)//g; s/, /\n/g' <<<"$depends" >"$tmp/depends"
# Libraries the program links, found by shlibdeps, the plugin Qt loads, and
# the libraries the programs load when first needed.
for needed in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 \
              libsqlite3-0 qt6-qpa-plugins libpq5 libcups2; do
  grep -qxF "$needed" "$tmp/depends" || fail "Depends lacks $needed: $depends"
done

dpkg-deb --contents "$deb" | tee "$tmp/contents"
awk '{print $6}' "$tmp/contents" >"$tmp/paths"
metainfo=usr/share/metainfo/example.adressen.adressen.metainfo.xml
for path in usr/bin/adressen usr/bin/adressen-tool usr/share/applications/adressen.desktop \
            usr/share/icons/hicolor/scalable/apps/adressen.svg "$metainfo" \
            usr/share/man/man1/adressen.1.gz usr/share/man/man1/adressen-tool.1.gz \
            usr/share/doc/adressen/changelog.gz usr/share/doc/adressen/copyright \
            usr/share/doc/adressen/help/index.html usr/share/doc-base/adressen; do
  grep -qx "\./$path" "$tmp/paths" || fail "the package lacks /$path"
done
! grep -v '^\./usr/' "$tmp/paths" | grep -q . || fail "the package holds files outside /usr"
! awk '$2 != "root/root"' "$tmp/contents" | grep -q . || fail "files not owned by root"

step "installed files"
root="$tmp/root"
dpkg -x "$deb" "$root"
share="$root/usr/share"
desktop="$share/applications/adressen.desktop"
desktop-file-validate "$desktop" | tee "$tmp/desktop.log" || fail "desktop-file-validate"
! grep -Eq 'error|warning' "$tmp/desktop.log" || fail "desktop-file-validate complains"
# Pedantic, every remark counts, but one: the id is the web home's domain
# reversed, and that domain (adressen.example) is one AppStream cannot know.
appstreamcli validate --no-net --pedantic "$root/$metainfo" >"$tmp/appstream.log" 2>&1 \
  || { cat "$tmp/appstream.log"; fail "appstreamcli validate"; }
cat "$tmp/appstream.log"
remarks="$(grep -E '^[EWIP]: ' "$tmp/appstream.log" | grep -v ' cid-maybe-not-rdns ' || true)"
[ -z "$remarks" ] || fail "appstreamcli validate --pedantic remarks on the metainfo: $remarks"

# Lintian: no error and no warning; what it merely notes is shown.
lintian --display-info --pedantic --fail-on error,warning "$deb" >"$tmp/lintian.log" 2>&1 \
  || { cat "$tmp/lintian.log"; fail "lintian finds errors or warnings"; }
grep -v 'running with root privileges' "$tmp/lintian.log" || true
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  "$share/doc/adressen/copyright" || fail "the copyright file is not in the machine-readable format"
[ "$(grep -Po '^Icon=\K.*' "$desktop")" = adressen ] || fail "the desktop entry names another icon"

# The changelog and the metainfo name the release the package is.
zcat "$share/doc/adressen/changelog.gz" >"$tmp/changelog"
[ "$(dpkg-parsechangelog -l "$tmp/changelog" -S Version)" = "$version" ] \
  || fail "the changelog's newest entry is not $version"
[ "$(grep -Po '<release version="\K[^"]*' "$root/$metainfo" | head -n 1)" = "$version" ] \
  || fail "the metainfo's newest release is not $version"

for size in 48 256; do
  rsvg-convert -w "$size" -h "$size" "$share/icons/hicolor/scalable/apps/adressen.svg" -o "$tmp/icon-$size.png" \
    || fail "the icon does not render"
  [ "$(identify -format '%wx%h' "$tmp/icon-$size.png")" = "${size}x$size" ] || fail "icon size at $size"
  [ "$(identify -format '%k' "$tmp/icon-$size.png")" -gt 16 ] || fail "the icon at $size px is nearly empty"
done

# Each manual page, and a line it must show besides the address file and
# the version.
while read -r page line; do
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$share/man/man1/$page.1.gz" >"$tmp/$page.txt" 2>"$tmp/$page.err"
  [ ! -s "$tmp/$page.err" ] || { cat "$tmp/$page.err"; fail "the manual page $page.1 has faults"; }
  grep -q "^ *$line" "$tmp/$page.txt" || fail "the manual page $page.1 lacks: $line"
  grep -q 'ADRESSEN.db' "$tmp/$page.txt" || fail "the manual page $page.1 does not name the address file"
  grep -q "adressen $version" "$tmp/$page.txt" || fail "the manual page $page.1 does not carry the version"
done <<'PAGES'
adressen adressen - keep postal addresses
adressen-tool adressen-tool - import, export and print
PAGES

step "the installed tool"
# It needs no screen for its help, and runs from where it was unpacked.
"$root/usr/bin/adressen-tool" --help >"$tmp/tool-help.txt" 2>"$tmp/tool-help.err" \
  || { cat "$tmp/tool-help.err"; fail "adressen-tool --help did not end with 0"; }
[ ! -s "$tmp/tool-help.err" ] || { cat "$tmp/tool-help.err"; fail "adressen-tool --help wrote to standard error"; }
grep -q '^Usage: adressen-tool' "$tmp/tool-help.txt" || fail "adressen-tool --help shows no usage"
# A script's run: addresses in, labels out as PDF, on the screen Qt draws
# on without a display.
mkdir -p "$tmp/script"
printf 'Name;Strasse;PLZ;Ort\nAnna Ärger;Ring 2;50667;Köln\n' >"$tmp/script/in.csv"
(cd "$tmp/script" && env -u DISPLAY HOME="$tmp/script" "$root/usr/bin/adressen-tool" import in.csv \
  && env -u DISPLAY HOME="$tmp/script" "$root/usr/bin/adressen-tool" labels LABELS39 --pdf labels.pdf) \
  >"$tmp/tool.log" 2>&1 || { cat "$tmp/tool.log"; fail "the installed tool did not import and print"; }
pdftotext "$tmp/script/labels.pdf" - | grep -q 'Anna Ärger' || fail "the installed tool's labels lack the address"

step "the installed program under a virtual screen"
# Xvfb takes the first free display itself, so parallel runs never collide.
Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$tmp/display" >"$tmp/xvfb.log" 2>&1 &
started+=($!)
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
[ -s "$tmp/display" ] || { cat "$tmp/xvfb.log"; fail "Xvfb did not start"; }
export DISPLAY=":$(head -n 1 "$tmp/display")"

# A session of its own: home, runtime folder (where the one-instance lock
# lives) and no session bus.
mkdir -p "$tmp/home" "$tmp/run" "$tmp/folder" "$tmp/elsewhere"
chmod 700 "$tmp/run"
export HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/run" DBUS_SESSION_BUS_ADDRESS=disabled:
export PATH="$root/usr/bin:$PATH"
unset QT_QPA_PLATFORM XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME

# Waits for the frame, prints its window and its program's process id.
frame_window() {
  local window
  window="$(timeout 30 xdotool search --sync --name '^Application$' | head -n 1)" || return 1
  echo "$window $(xdotool getwindowpid "$window")"
}
stop() {
  kill "$1"
  for _ in $(seq 100); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
  fail "the program did not end"
}

(cd "$tmp/folder" && exec adressen) >"$tmp/program.log" 2>&1 &
started+=($!)
read -r window pid < <(frame_window) || { cat "$tmp/program.log"; fail "no frame titled Application"; }
[ "$(readlink "/proc/$pid/exe")" = "$root/usr/bin/adressen" ] || fail "the frame is not the installed program's"
[ "$(readlink "/proc/$pid/cwd")" = "$tmp/folder" ] || fail "started in a folder, the program works elsewhere"
xprop -id "$window" WM_CLASS | grep -q '"adressen"' || fail "WM_CLASS does not match StartupWMClass"
import -window root "$tmp/frame.png"
echo "frame $window of process $pid, $(identify -format '%k colours' "$tmp/frame.png")"
stop "$pid"

# As a menu launches it: the desktop entry's own command line.
(cd "$tmp/elsewhere" && exec gio launch "$desktop") >"$tmp/launch.log" 2>&1 || { cat "$tmp/launch.log"; fail "gio launch"; }
read -r window pid < <(frame_window) || { cat "$tmp/launch.log"; fail "no frame from the desktop entry"; }
started+=("$pid")
[ "$(readlink "/proc/$pid/exe")" = "$root/usr/bin/adressen" ] || fail "the desktop entry starts another program"
[ "$(readlink "/proc/$pid/cwd")" = "$tmp/home" ] || fail "started from the desktop entry, the program does not work in the home folder"
stop "$pid"
