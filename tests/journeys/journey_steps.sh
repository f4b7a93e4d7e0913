# The steps that every journey shares, sourced by each of them: a scratch home on a virtual
# screen with a window manager, the editor started there, and waits paced by what the editor
# shows and by whether it is still busy. A journey sets `editor` (the program) and `shots` (a
# folder for screenshots, or empty) before it sources this file, and may set `failure_shot` to
# the name of the screenshot taken when a step fails.

editor_pids=()
editor_pid=
failure_shot=${failure_shot:-}

fail() {
  echo "journey: $*" >&2
  [[ -n $shots && -n $failure_shot ]] && import -window root "$shots/$failure_shot.png"
  exit 1
}
shot() { [[ -n $shots ]] && import -window root "$shots/$1.png" || true; }

journey_cleanup() {
  local pid
  for pid in "${editor_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  [[ -n ${wm_pid:-} ]] && kill "$wm_pid" 2>/dev/null || true
  [[ -n ${x_pid:-} ]] && kill "$x_pid" 2>/dev/null || true
  rm -rf "$work"
}

# begin_journey HOME-NAME: a scratch folder `work` with the journey's `home` inside it, which is
# also the working folder and where the editor keeps its settings, on a display of our own.
begin_journey() {
  work=$(mktemp -d)
  home="$work/$1"
  mkdir -p "$home"
  trap journey_cleanup EXIT

  # Xvfb names the display number it took.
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
}

cpu() { awk '{print $14 + $15}' "/proc/$editor_pid/stat" 2>/dev/null || echo gone; }
idle() {  # waits until the editor has used no processor time for half a second
  local before after
  for _ in $(seq 240); do
    before=$(cpu); sleep 0.5; after=$(cpu)
    [[ $before == "$after" ]] && return 0
  done
  fail "the editor stayed busy"
}
key() { idle; xdotool key "$@"; sleep 0.2; }
# menu M I...: opens menu M with Alt and, once it shows, chooses the items I in turn (a busy
# machine may open the menu after the next key has gone to the window).
menu() {
  key "alt+$1"
  shift
  local item
  for item in "$@"; do key "$item"; done
}

# launch_editor FILE...: the editor in the background, as `editor_pid`.
launch_editor() {
  "$editor" "$@" &
  editor_pid=$!
  editor_pids+=("$editor_pid")
}

# start_editor FILE...: the editor, once its frame `frame` shows, has settled and has the keyboard.
start_editor() {
  launch_editor "$@"
  frame=
  for _ in $(seq 300); do
    frame=$(xdotool search --all --onlyvisible --pid "$editor_pid" --name '^Vellumetrica 3.5$' \
      2>/dev/null | head -1 || true)
    [[ -n $frame ]] && break
    sleep 0.1
  done
  [[ -n $frame ]] || fail "the frame did not show"
  idle
  xdotool windowactivate --sync "$frame" 2>/dev/null || true
}

# await_exit: the editor of `editor_pid` ends, with status 0, soon after it was told to.
await_exit() {
  local status=0 pid remaining=()
  for _ in $(seq 300); do kill -0 "$editor_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$editor_pid" 2>/dev/null && fail "the editor did not exit"
  wait "$editor_pid" || status=$?
  for pid in "${editor_pids[@]}"; do [[ $pid == "$editor_pid" ]] || remaining+=("$pid"); done
  editor_pids=("${remaining[@]}")
  editor_pid=
  [[ $status -eq 0 ]] || fail "the editor exited with status $status"
}

# find_window NAME TENTHS: the visible window of the editor named NAME, as `found`, waiting up to
# TENTHS tenths of a second; false when it did not show.
find_window() {
  found=
  for _ in $(seq "$2"); do
    found=$(xdotool search --all --onlyvisible --pid "$editor_pid" --name "^$1\$" 2>/dev/null | head -1 || true)
    [[ -n $found ]] && return 0
    sleep 0.1
  done
  return 1
}
dialog() {  # dialog NAME: waits for the dialog and gives it the keyboard
  find_window "$1" 300 || fail "no dialog '$1'"
  xdotool windowactivate --sync "$found" 2>/dev/null || true
  idle
}
# menu_dialog NAME M I...: chooses the item from the menu and waits for the dialog NAME that it
# opens; on a busy machine a key can be lost while the menu opens, so a menu that led nowhere is
# closed and chosen again.
menu_dialog() {
  local name=$1 attempt
  shift
  for attempt in 1 2 3; do
    menu "$@"
    if find_window "$name" 100; then
      dialog "$name"
      return 0
    fi
    xdotool key Escape Escape
  done
  fail "no dialog '$name'"
}
closed() {  # closed NAME: waits until the dialog has gone
  for _ in $(seq 600); do
    xdotool search --all --onlyvisible --pid "$editor_pid" --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  fail "the dialog '$1' stayed"
}

pfbs() {  # pfbs N: waits until N generated fonts are in the home, and their writing is over
  for _ in $(seq 600); do
    (( $(ls "$home"/*.PFB 2>/dev/null | wc -l) >= $1 )) && closed Progress && return 0
    sleep 0.1
  done
  fail "Generate fonts wrote no PFB"
}

# save_and_generate NAME: the font window saves the font as NAME in the home and generates it
# with the dialog's first choices; `generated` is then the PFB written.
save_and_generate() {
  menu_dialog "Save As" f a
  xdotool type "$1"
  xdotool key Return
  closed "Save As"
  for _ in $(seq 100); do [[ -f "$home/$1" ]] && break; sleep 0.1; done
  [[ -f "$home/$1" ]] || fail "Save as wrote no file"
  menu_dialog "Generate Fonts" f g
  xdotool key Return
  closed "Generate Fonts"
  pfbs 1
  generated=$(ls "$home"/*.PFB | head -1)
}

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

# open_new_outline_window: a new font, whose window selects A, and A's outline window opened
# with Return; x0, y0 and em then place the font units on the screen (see find_origin).
open_new_outline_window() {
  key ctrl+n
  dialog "Font Attributes"
  xdotool key Return
  closed "Font Attributes"
  key Return
  idle
  sleep 1
  read -r x0 y0 em < <(find_origin) || fail "no outline window with its metric lines"
  (( em > 100 )) || fail "the em shows $em pixels high"
}
