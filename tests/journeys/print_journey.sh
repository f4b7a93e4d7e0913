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

work=$(mktemp -d)
home="$work/Mes polices é ü"
mkdir -p "$home"
cleanup() {
  [[ -n ${editor_pid:-} ]] && kill "$editor_pid" 2>/dev/null || true
  [[ -n ${wm_pid:-} ]] && kill "$wm_pid" 2>/dev/null || true
  [[ -n ${x_pid:-} ]] && kill "$x_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "journey: $*" >&2; [[ -n $shots ]] && import -window root "$shots/failure.png"; exit 1; }
shot() { [[ -n $shots ]] && import -window root "$shots/$1.png" || true; }

[[ -f $source_font ]] || fail "no $source_font"
t1binary "$source_font" "$home/C059 Roman.pfb"

exec 3<> >(:)
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
x_pid=$!
read -r -t 20 display <&3 || fail "Xvfb did not start"
export DISPLAY=":$display"
unset QT_QPA_PLATFORM
openbox >/dev/null 2>&1 &
wm_pid=$!
# The print dialog proposes a file in the home folder: keep it inside the journey's own.
export XDG_CONFIG_HOME="$home/config" HOME="$home"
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
written() {  # written FILE: waits until the job has put FILE in place
  for _ in $(seq 600); do
    [[ -s $1 ]] && closed Progress && return 0
    sleep 0.1
  done
  fail "nothing was printed to $1"
}

"$editor" "$home/C059 Roman.pfb" &
editor_pid=$!
frame=
for _ in $(seq 300); do
  frame=$(xdotool search --all --onlyvisible --pid "$editor_pid" --name '^Vellumetrica 3.5$' \
    2>/dev/null | head -1 || true)
  [[ -n $frame ]] && break
  sleep 0.1
done
[[ -n $frame ]] || fail "the frame did not show"
idle

proposed=print.pdf
print_key_map() {  # print_key_map FILE: File > Print, a key map, to FILE in the home folder
  xdotool windowactivate --sync "$frame" 2>/dev/null || true
  xdotool key ctrl+p
  dialog "Print Sample"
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

xdotool windowactivate --sync "$frame" 2>/dev/null || true
xdotool key alt+f x
# An imported font is a new document; printing is no reason to keep it.
dialog Close
xdotool key alt+n
for _ in $(seq 300); do kill -0 "$editor_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$editor_pid" 2>/dev/null && fail "the editor did not exit"
wait "$editor_pid" || fail "the editor exited with status $?"
# Nothing but the two key maps is left beside the font: no temporary file of either job.
leftover=$(find "$home" -maxdepth 1 -type f ! -name '*.pfb' ! -name 'Key map.*' ! -name '*.png' \
  ! -name gs.log)
[[ -z $leftover ]] || fail "left behind: $leftover"
echo "journey: ok"
