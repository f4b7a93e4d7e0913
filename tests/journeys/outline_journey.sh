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

failure_shot=outline_failure
source "$(dirname "${BASH_SOURCE[0]}")/journey_steps.sh"
begin_journey Dessins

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

start_editor
open_new_outline_window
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
save_and_generate Dessin.vlm

# The triangle's base and apex and the circle's far side bound the A, to a pixel of the view.
read -r x_min y_min x_max y_max < <("$glyph_box" "$generated" A) || fail "FreeType found no A"
slack=$(( 2000 / em + 1 ))
near() { (( $1 >= $2 - slack && $1 <= $2 + slack )); }
near "$x_min" 100 && near "$y_min" 0 && near "$x_max" 800 && near "$y_max" 600 ||
  fail "the generated A spans ($x_min, $y_min) to ($x_max, $y_max), not (100, 0) to (800, 600)"

menu f x
await_exit
echo "journey: ok"
