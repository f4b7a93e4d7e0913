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

failure_shot=template_failure
source "$(dirname "${BASH_SOURCE[0]}")/journey_steps.sh"
begin_journey Dessins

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

start_editor
open_new_outline_window

# The picture comes in as the background's template.
menu_dialog Open f i b
xdotool type "$home/Lettre L.bmp"
xdotool key Return
closed "Open"
idle
shot template_imported

# Trace background outlines the L; Undo takes the trace back and Redo makes it again.
menu_dialog "Trace Tool" p t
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
save_and_generate Lettre.vlm

# The template spans the em from the descent up, 1000 units for the picture's 100 pixels, so
# the traced L lies from (200, -100) to (800, 700), to within the trace's tolerance.
read -r x_min y_min x_max y_max < <("$glyph_box" "$generated" A) || fail "FreeType found no A"
echo "journey: the traced A spans ($x_min, $y_min) to ($x_max, $y_max)"
slack=20
near() { (( $1 >= $2 - slack && $1 <= $2 + slack )); }
near "$x_min" 200 && near "$y_min" -100 && near "$x_max" 800 && near "$y_max" 700 ||
  fail "the traced A spans ($x_min, $y_min) to ($x_max, $y_max), not (200, -100) to (800, 700)"

menu f x
await_exit
echo "journey: ok"
