#!/usr/bin/env bash
# A designer prints key maps of a real Type 1 font on a virtual screen with a window manager,
# with no printer attached: File > Print, "Key map" in the Print Sample dialog, then the
# desktop's Print dialog writes it to a file. A PDF file gets the drawn pages; a file named
# ".ps" gets the editor's own PostScript, which Ghostscript must render. Each key map fills
# several pages, and the editor exits cleanly afterwards.
#
#     print_journey.sh EDITOR [SCREENSHOT-FOLDER]
set -euo pipefail
editor=$(realpath "$1")
shots=${2:-}
source_font=/usr/share/fonts/type1/urw-base35/C059-Roman.t1

failure_shot=failure
source "$(dirname "${BASH_SOURCE[0]}")/journey_steps.sh"
[[ -f $source_font ]] || fail "no $source_font"
begin_journey "Mes polices é ü"
# The print dialog proposes a file in the home folder: keep it inside the journey's own.
export HOME="$home"
t1binary "$source_font" "$home/C059 Roman.pfb"

printed() { [[ -s $1 ]] && window_gone Progress; }
written() {  # written FILE: waits until the job has put FILE in place
  await "$state_bound" printed "$1" || fail "nothing was printed to $1"
}

start_editor "$home/C059 Roman.pfb"

proposed=print.pdf
print_key_map() {  # print_key_map FILE: File > Print, a key map, to FILE in the home folder
  opens "Print Sample" frame_key ctrl+p
  xdotool key alt+t Home Down Down  # the dialog opens on the kind chosen last
  idle
  shot "sample-$(basename "$1")"
  xdotool key Return
  closed "Print Sample"
  dialog Print
  # "Output &file" proposes print.pdf in the home folder; only the name is changed, so the
  # folder's own letters are never typed.
  xdotool key alt+f End
  for _ in $(seq ${#proposed}); do xdotool key BackSpace; done
  xdotool type --delay 20 "$(basename "$1")"
  idle
  shot "print-$(basename "$1")"
  xdotool key Return
  closed Print
  written "$1"
  proposed=$(basename "$1")  # the dialog keeps the last choice
}

# Drawn pages through the toolkit's printer.
print_key_map "$home/Key map.pdf"
pages=$(pdfinfo "$home/Key map.pdf" | awk '/^Pages:/ {print $2}')
(( pages >= 2 )) || fail "the PDF key map has $pages pages"
pdftoppm -r 30 -png "$home/Key map.pdf" "$home/pdf"
[[ -n $shots ]] && cp "$home"/pdf-*.png "$shots/" || true

# The editor's own PostScript, for the same choice ended in ".ps".
print_key_map "$home/Key map.ps"
gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pnggray -r30 -sOutputFile="$home/ps-%02d.png" \
  "$home/Key map.ps" >"$home/gs.log" 2>&1 || fail "Ghostscript refused the key map: $(cat "$home/gs.log")"
ps_pages=$(ls "$home"/ps-*.png | wc -l)
(( ps_pages >= 2 )) || fail "the PostScript key map has $ps_pages pages"
grep -q "Key_Map_Char" "$home/Key map.ps" || fail "the .ps file holds no PostScript key map"
[[ -n $shots ]] && cp "$home"/ps-*.png "$shots/" || true

menu f x
# An imported font is a new document; printing is no reason to keep it.
dialog Close
xdotool key alt+n
await_exit
# Nothing but the two key maps is left beside the font: no temporary file of either job.
leftover=$(find "$home" -maxdepth 1 -type f ! -name '*.pfb' ! -name 'Key map.*' ! -name '*.png' \
  ! -name gs.log)
[[ -z $leftover ]] || fail "left behind: $leftover"
echo "journey: ok"
