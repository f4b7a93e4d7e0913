#!/usr/bin/env bash
# A designer traces a scanned letter on a virtual screen with a window manager: a new font, the
# outline window of A, Import BMP of a picture of an L, Trace background, Undo and Redo of the
# trace, Save as and Generate fonts. FreeType then finds in the generated Type 1 font an A of the
# L's size.
#
#     template_journey.sh EDITOR GLYPH_BOX [SCREENSHOT-FOLDER]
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

fail() { echo "journey: $*" >&2; [[ -n $shots ]] && import -window root "$shots/template_failure.png"; exit 1; }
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

# A picture of an L, 100 by 100 pixels, black on white, as a 24-bit BMP written bottom-up.
python3 - "$home/Lettre L.bmp" <<'PICTURE'
import struct, sys
size = 100
def black(x, y):  # y counts down from the top
    return (20 <= x < 40 and 10 <= y < 90) or (20 <= x < 80 and 70 <= y < 90)
pixels = bytearray()
for y in reversed(range(size)):
    for x in range(size):
        pixels += b"\0\0\0" if black(x, y) else b"\xff\xff\xff"
header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
info = struct.pack("<IiiHHIIiiII", 40, size, size, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
open(sys.argv[1], "wb").write(header + info + pixels)
PICTURE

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

# The picture comes in as the background's template.
key alt+f i b
dialog "Open"
xdotool type "$home/Lettre L.bmp"
xdotool key Return
closed "Open"
idle
shot template_imported

# Trace background outlines the L; Undo takes the trace back and Redo makes it again.
key alt+p t
dialog "Trace Tool"
xdotool key Return
closed "Trace Tool"
closed Progress
idle
shot template_traced
key ctrl+z
idle
shot template_undone
key ctrl+y
idle
shot template_redone

# The font window saves and generates.
xdotool mousemove 300 49 click 1
key alt+f a
dialog "Save As"
xdotool type "Lettre.vlm"
xdotool key Return
closed "Save As"
for _ in $(seq 100); do [[ -f "$home/Lettre.vlm" ]] && break; sleep 0.1; done
[[ -f "$home/Lettre.vlm" ]] || fail "Save as wrote no file"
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

# The template spans the em from the descent up, 1000 units for the picture's 100 pixels, so
# the traced L lies from (200, -100) to (800, 700), to within the trace's tolerance.
read -r x_min y_min x_max y_max < <("$glyph_box" "$generated" A) || fail "FreeType found no A"
echo "journey: the traced A spans ($x_min, $y_min) to ($x_max, $y_max)"
slack=20
near() { (( $1 >= $2 - slack && $1 <= $2 + slack )); }
near "$x_min" 200 && near "$y_min" -100 && near "$x_max" 800 && near "$y_max" 700 ||
  fail "the traced A spans ($x_min, $y_min) to ($x_max, $y_max), not (200, -100) to (800, 700)"

key alt+f x
for _ in $(seq 100); do kill -0 "$editor_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$editor_pid" 2>/dev/null && fail "the editor did not exit"
wait "$editor_pid" || fail "the editor exited with status $?"
editor_pid=
echo "journey: ok"
