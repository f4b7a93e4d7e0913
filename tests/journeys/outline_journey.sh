#!/usr/bin/env bash
# A designer draws a character in the outline window on a virtual screen with a window manager:
# a new font, the outline window of A, a triangle with the corner-point tool and a circle with the
# circle tool, the apex dragged higher with the pointer, Undo and Redo of that drag, Save as and
# Generate fonts. FreeType then finds in the generated Type 1 font an A whose box is what was
# drawn.
#
#     outline_journey.sh EDITOR GLYPH_BOX [SCREENSHOT-FOLDER]
set -euo pipefail
editor=$(realpath "$1")
glyph_box=$(realpath "$2")
shots=${3:-}

work=$(mktemp -d)
home="$work/Dessins"
mkdir -p "$home"
cleanup() {
  [[ -n ${editor_pid:-} ]] && kill "$editor_pid" 2>/dev/null || true
  [[ -n ${wm_pid:-} ]] && kill "$wm_pid" 2>/dev/null || true
  [[ -n ${x_pid:-} ]] && kill "$x_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "journey: $*" >&2; [[ -n $shots ]] && import -window root "$shots/outline_failure.png"; exit 1; }
shot() { [[ -n $shots ]] && import -window root "$shots/$1.png" || true; }

exec 3<> >(:)
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
x_pid=$!
read -r -t 20 display <&3 || fail "Xvfb did not start"
export DISPLAY=":$display"
unset QT_QPA_PLATFORM
openbox >/dev/null 2>&1 &
wm_pid=$!
export XDG_CONFIG_HOME="$home/config"
cd "$home"

cpu() { awk '{print $14 + $15}' "/proc/$editor_pid/stat" 2>/dev/null || echo gone; }
idle() {  # waits until the editor has used no processor time for half a second
  local before after
  for _ in $(seq 240); do
    before=$(cpu); sleep 0.5; after=$(cpu)
    [[ $before == "$after" ]] && return 0
  done
  fail "the editor stayed busy"
}
dialog() {  # dialog NAME: waits for the dialog and gives it the keyboard
  local id=
  for _ in $(seq 300); do
    id=$(xdotool search --all --onlyvisible --pid "$editor_pid" --name "^$1\$" 2>/dev/null | head -1 || true)
    [[ -n $id ]] && break
    sleep 0.1
  done
  [[ -n $id ]] || fail "no dialog '$1'"
  xdotool windowactivate --sync "$id" 2>/dev/null || true
  idle
}
closed() {  # closed NAME: waits until the dialog has gone
  for _ in $(seq 600); do
    xdotool search --all --onlyvisible --pid "$editor_pid" --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  fail "the dialog '$1' stayed"
}
key() { idle; xdotool key "$@"; sleep 0.2; }

# The outline window's metric lines are the only long runs of their grey on the screen: the
# vertical line at x = 0 is the leftmost of the two long columns, and the three long rows are the
# ascent, the baseline and the descent. Prints "x0 y0 pixels-per-1000-units".
find_origin() {
  import -window root -depth 8 "$work/screen.ppm"
  python3 - "$work/screen.ppm" <<'EOF'
import sys
data = open(sys.argv[1], "rb").read()
fields, at = [], 0
while len(fields) < 4:
    while data[at:at + 1].isspace(): at += 1
    if data[at:at + 1] == b"#":
        while data[at:at + 1] != b"\n": at += 1
        continue
    start = at
    while not data[at:at + 1].isspace(): at += 1
    fields.append(data[start:at])
width, height, pixels = int(fields[1]), int(fields[2]), data[at + 1:]
grey = bytes((120, 120, 120))
columns, rows = [0] * width, [0] * height
for y in range(height):
    row = pixels[y * width * 3:(y + 1) * width * 3]
    found = row.find(grey)
    while found >= 0:
        if found % 3 == 0:
            columns[found // 3] += 1
            rows[y] += 1
        found = row.find(grey, found + 1)
long_columns = [x for x in range(width) if columns[x] > 150]
long_rows = [y for y in range(height) if rows[y] > 150]
if not long_columns or len(long_rows) != 3:
    sys.exit("no metric lines: columns %s rows %s" % (long_columns[:4], long_rows))
# A new font's em is 1000: ascent 800 above the baseline, descent 200 below.
print(long_columns[0], long_rows[1], long_rows[2] - long_rows[0])
EOF
}

# Screen pixel of a font-unit point (y up, as the info bar shows it).
px() { echo $(( x0 + $1 * em / 1000 )); }
py() { echo $(( y0 - $1 * em / 1000 )); }
click() { xdotool mousemove "$(px "$1")" "$(py "$2")"; sleep 0.1; xdotool click 1; sleep 0.2; }
drag() {  # drag X1 Y1 X2 Y2, in font units
  idle
  xdotool mousemove "$(px "$1")" "$(py "$2")"; sleep 0.1
  xdotool mousedown 1; sleep 0.1
  for step in 1 2 3 4; do
    xdotool mousemove "$(px $(( $1 + ($3 - $1) * step / 4 )))" "$(py $(( $2 + ($4 - $2) * step / 4 )))"
    sleep 0.1
  done
  xdotool mouseup 1; sleep 0.2
}

"$editor" &
editor_pid=$!
for _ in $(seq 300); do
  frame=$(xdotool search --all --onlyvisible --pid "$editor_pid" --name '^Vellumetrica 3.5$' \
    2>/dev/null | head -1 || true)
  [[ -n $frame ]] && break
  sleep 0.1
done
[[ -n $frame ]] || fail "the frame did not show"
idle
xdotool windowactivate --sync "$frame" 2>/dev/null || true

# A new font; its window selects A, and Return opens A's outline window.
key ctrl+n
dialog "Font Attributes"
xdotool key Return
closed "Font Attributes"
key Return
idle
sleep 1
read -r x0 y0 em < <(find_origin) || fail "no outline window with its metric lines"
(( em > 100 )) || fail "the em shows $em pixels high"
shot outline_opened

# A triangle with the corner-point tool, closed on its first point, then a circle beside it.
key 4
click 100 0
click 300 500
click 500 0
click 100 0  # back on the first point: the path closes
key 6
drag 600 200 800 200
idle
shot outline_drawn

# The pointer drags the apex up by 100 units; Undo takes the drag back and Redo makes it again.
key 1
click 900 -100  # on nothing: the selection goes
drag 300 500 300 600
key ctrl+z
key ctrl+y
idle
shot outline_edited

# The font window saves and generates.
xdotool mousemove 300 49 click 1
key alt+f a
dialog "Save As"
xdotool type "Dessin.vlm"
xdotool key Return
closed "Save As"
for _ in $(seq 100); do [[ -f "$home/Dessin.vlm" ]] && break; sleep 0.1; done
[[ -f "$home/Dessin.vlm" ]] || fail "Save as wrote no file"
key alt+f g
dialog "Generate Fonts"
xdotool key Return
closed "Generate Fonts"
generated=
for _ in $(seq 600); do
  generated=$(ls "$home"/*.PFB 2>/dev/null | head -1 || true)
  [[ -n $generated ]] && closed Progress && break
  sleep 0.1
done
[[ -n $generated ]] || fail "Generate fonts wrote no PFB"

# The triangle's base and apex and the circle's far side bound the A, to a pixel of the view.
read -r x_min y_min x_max y_max < <("$glyph_box" "$generated" A) || fail "FreeType found no A"
slack=$(( 2000 / em + 1 ))
near() { (( $1 >= $2 - slack && $1 <= $2 + slack )); }
near "$x_min" 100 && near "$y_min" 0 && near "$x_max" 800 && near "$y_max" 600 ||
  fail "the generated A spans ($x_min, $y_min) to ($x_max, $y_max), not (100, 0) to (800, 600)"

key alt+f x
for _ in $(seq 100); do kill -0 "$editor_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$editor_pid" 2>/dev/null && fail "the editor did not exit"
wait "$editor_pid" || fail "the editor exited with status $?"
editor_pid=
echo "journey: ok"
