#!/usr/bin/env bash
# Makes docs/screenshot.png for the README: debugs examples/demo.pl under Xvfb, sets a
# breakpoint, runs to it, adds a watch and shows a value tip, then photographs the screen.
# Needs xvfb, xdotool and imagemagick (installed when missing).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/setup.sh
ps_install_packages xvfb xauth xdotool imagemagick x11-utils openbox
out=${1:-docs/screenshot.png}
tmp=$(mktemp -d)
trap 'kill $perl_pid 2>/dev/null || true; sleep 0.5; kill $wm_pid $xvfb_pid 2>/dev/null || true; rm -rf "$tmp"' EXIT

Xvfb :77 -screen 0 1200x860x24 -nolisten tcp > /dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do xdpyinfo -display :77 > /dev/null 2>&1 && break; sleep 0.1; done
export DISPLAY=:77 XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data
# A window manager, so that the window is active and shows its tips as on a desktop.
openbox > /dev/null 2>&1 &
wm_pid=$!
sleep 0.5
export PERLSCOPE_SERVER=$PWD/build/perlscope
perl -Iperl/lib -d:Perlscope examples/demo.pl > /dev/null 2>&1 &
perl_pid=$!
wid=$(xdotool search --sync --onlyvisible --name 'Perlscope' | head -1)
key() { xdotool key "$@"; sleep 0.6; }
refocus() { xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid"; }
refocus
sleep 1.5
# The script pane: go to line 30 and set a breakpoint there, then run to it.
key ctrl+g; xdotool type 30; key Return
refocus; key F9; key Return          # the breakpoint's properties: no condition
refocus; key F5
sleep 1
# A watch: the watch list takes the first character of a new expression.
refocus; key alt+3
xdotool type '%'; sleep 0.6; xdotool type 'discount'; key Return
sleep 0.8
# A value tip over $gross on line 29: the pane's rows are 15 pixels, its text starts right of
# the margin; find the window's place on the screen first.
refocus
read -r X Y WIDTH HEIGHT <<< "$(xwininfo -id "$wid" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}')"
tx=$((X + 125)); ty=$((Y + 78 + 27 * 15 + 7))
xdotool mousemove $((tx - 10)) "$ty"; sleep 0.3; xdotool mousemove "$tx" "$ty"
sleep 3.5
import -window root /tmp/perlscope-shot-full.png
/usr/bin/convert /tmp/perlscope-shot-full.png -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out"
echo "wrote $out"
