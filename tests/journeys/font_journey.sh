#!/usr/bin/env bash
# A designer's journey through the font window on a virtual screen with a window manager: open
# a real Type 1 font, select every character, scale them to half, save under a new name and
# generate a Type 1 font, which FreeType reads with glyphs half as large. Started again with the
# saved file, the editor shows the same grid. Then a character copied in one running editor from
# that 1000-unit font is pasted in another into a font of 2048 units, which scales it.
#
#     font_journey.sh EDITOR GLYPH_BOX [SCREENSHOT-FOLDER]
set -euo pipefail
editor=$(realpath "$1")
glyph_box=$(realpath "$2")
shots=${3:-}
source_font=/usr/share/fonts/type1/urw-base35/C059-Roman.t1

failure_shot=failure
source "$(dirname "${BASH_SOURCE[0]}")/journey_steps.sh"
# The font window's grid, for comparing two runs.
grid() { import -window root -crop 690x240+4+94 +repage "$work/$1.png"; }

[[ -f $source_font ]] || fail "no $source_font"
begin_journey "Mes polices é ü"
t1binary "$source_font" "$home/C059 Roman.pfb"

exit_editor() {
  menu f x
  await_exit
}
box_height() { "$glyph_box" "$1" A | awk '{print $4 - $2}'; }

# Open, select all, scale to 50 %, save as, generate.
start_editor "$home/C059 Roman.pfb"
shot opened
frame_key ctrl+a
menu_dialog Scale s l
xdotool type 50
xdotool key Return
closed Scale
idle
shot scaled
menu_dialog "Save As" f a
# A letter outside the keyboard's map is typed through a key that xdotool remaps for a moment;
# typed slowly, a loaded machine still reads it before the map is put back.
xdotool type --delay 80 "Sortie é.vlm"
xdotool key Return
closed "Save As"
await "$state_bound" test -f "$home/Sortie é.vlm" || fail "Save as wrote no file"
menu_dialog "Generate Fonts" f g
shot generate
xdotool key Return
closed "Generate Fonts"
pfbs 1
generated=$(ls "$home"/*.PFB 2>/dev/null | head -1)
[[ -n $generated ]] || fail "Generate fonts wrote no PFB"
[[ -f ${generated%.PFB}.AFM && -f ${generated%.PFB}.PFM ]] || fail "no AFM or PFM beside the PFB"
before=$(box_height "$home/C059 Roman.pfb")
after=$(box_height "$generated")
(( after * 2 >= before - 4 && after * 2 <= before + 4 )) ||
  fail "the generated A is $after units high, not half of $before"
focus "$frame"
xdotool type A  # the same selection as a freshly opened window
idle
grid first
exit_editor

# The saved file shows the same grid.
start_editor "$home/Sortie é.vlm"
idle
shot reopened
grid second
differing=$(compare -metric AE "$work/first.png" "$work/second.png" /dev/null 2>&1 || true)
[[ $differing == 0 ]] || fail "the grid differs after starting again ($differing pixels)"
frame_key ctrl+c
idle
first_editor=$editor_pid
first_frame=$frame

# A second editor: a new font of 2048 units takes the copied A, scaled.
start_editor
opens "Font Attributes" frame_key ctrl+n
xdotool key alt+a
xdotool type 1638
xdotool key alt+d
xdotool type 410
xdotool key Return
closed "Font Attributes"
frame_key ctrl+v
idle
shot pasted
menu_dialog "Save As" f a
xdotool type "Grande.vlm"
xdotool key Return
closed "Save As"
menu_dialog "Generate Fonts" f g
xdotool key Return
closed "Generate Fonts"
pfbs 2
large=$(ls -t "$home"/*.PFB | head -1)
[[ $large != "$generated" ]] || fail "the second font generated nothing"
# Type 1 output is in thousandths of the em: a character scaled to the new em keeps its size.
pasted=$(box_height "$large")
(( pasted >= after - 4 && pasted <= after + 4 )) ||
  fail "the pasted A is $pasted thousandths high, not $after"
exit_editor
editor_pid=$first_editor
frame=$first_frame
exit_editor
echo "journey: ok"
