# The steps that every journey shares, sourced by each of them: a scratch home on a virtual
# screen with a window manager, the editor started there, and waits paced by what the editor
# shows and by whether it is still busy. A journey sets `editor` (the program) and `shots` (a
# folder for screenshots, or empty) before it sources this file, and may set `failure_shot` to
# the name of the screenshot taken when a step fails.

editor_pids=()
editor_pid=
failure_shot=${failure_shot:-}

# How long a step may wait for the state it needs. The machine may be running the other tests
# on every core, and the sanitizer build is several times slower than the optimised one.
state_bound=90
# How long a key or menu may take to show its effect on an idle editor before it is taken for
# lost and given again.
retry_bound=10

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
  read -r -t "$state_bound" display <&3 || fail "Xvfb did not start"
  export DISPLAY=":$display"
  unset QT_QPA_PLATFORM
  start_window_manager

  export XDG_CONFIG_HOME="$home/config"
  cd "$home"
}

# await SECONDS COMMAND...: polls the command every tenth of a second until it succeeds; false
# when it did not within the seconds.
await() {
  local deadline=$((SECONDS + $1))
  shift
  while ! "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}

screen_answers() { xprop -root -len 0 >/dev/null 2>&1; }
# The window manager has taken the screen once it names its check window on the root.
screen_managed() {
  kill -0 "$wm_pid" 2>/dev/null && xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q '#'
}
# start_window_manager: openbox, once it manages the screen. Under load it can try the display
# before Xvfb takes clients and give up; a window mapped without it gets no frame and never the
# keyboard. It is started again when it gave up.
start_window_manager() {
  local attempt
  await "$state_bound" screen_answers || fail "Xvfb does not answer"
  for attempt in 1 2 3; do
    openbox >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    await "$state_bound" screen_managed && return 0
    kill "$wm_pid" 2>/dev/null || true
  done
  fail "the window manager did not start: $(cat "$work/openbox.log")"
}

cpu() { awk '{print $14 + $15}' "/proc/$editor_pid/stat" 2>/dev/null || echo gone; }
idle() {  # waits until the editor has used no processor time for half a second
  local before after deadline=$((SECONDS + state_bound))
  while ((SECONDS < deadline)); do
    before=$(cpu); sleep 0.5; after=$(cpu)
    [[ $before == "$after" ]] && return 0
  done
  fail "the editor stayed busy"
}
key() { idle; xdotool key "$@"; sleep 0.2; }
# frame_key KEY...: the keys for the frame and its active window.
frame_key() { focus "$frame"; key "$@"; }

# The editor's visible windows named NAME, one id a line.
windows_named() {
  xdotool search --all --onlyvisible --pid "$editor_pid" --name "^$1\$" 2>/dev/null || true
}
# A menu and each submenu it opens is a window of its own, which the window manager leaves alone.
open_menus() {
  local id count=0
  for id in $(xdotool search --all --onlyvisible --pid "$editor_pid" --name '' 2>/dev/null); do
    xwininfo -id "$id" 2>/dev/null | grep -q 'Override Redirect State: yes' && ((count += 1))
  done
  echo "$count"
}
menus_at_least() { (($(open_menus) >= $1)); }
# A menu led somewhere once it has closed.
menus_closed() { (($(open_menus) == 0)); }

has_keyboard() { [[ $(xdotool getactivewindow 2>/dev/null) == "$1" ]]; }
# focus WINDOW: gives the window the keyboard and waits until the editor has taken it in.
focus() {
  await "$state_bound" has_keyboard_after_asking "$1" || fail "window $1 never got the keyboard"
  idle
}
has_keyboard_after_asking() {
  has_keyboard "$1" && return 0
  xdotool windowactivate --sync "$1" 2>/dev/null || true
  has_keyboard "$1"
}

# menu M I...: chooses the items I in turn from the frame's menu M, each once the menu that
# holds it shows. A key lost on a busy machine leaves no menu open, and the menu is opened again.
menu() {
  local letter=$1 attempt level item
  shift
  for attempt in 1 2 3; do
    focus "$frame"
    key "alt+$letter"
    level=1
    for item in "$@"; do
      open_menu_shows "$level" || break
      xdotool key "$item"
      ((level += 1))
    done
    ((level > $#)) && return 0
    echo "journey: the menu '$letter $*' did not show; opening it again" >&2
    xdotool key Escape Escape Escape
    await "$state_bound" menus_closed || fail "the menu '$letter' stayed open"
  done
  fail "the menu '$letter $*' did not open"
}
# open_menu_shows LEVEL: LEVEL menus are open, waiting longer while the editor is busy.
open_menu_shows() {
  local deadline=$((SECONDS + state_bound))
  while ((SECONDS < deadline)); do
    await "$retry_bound" menus_at_least "$1" && return 0
    [[ $(cpu) == "$(sleep 0.5; cpu)" ]] && return 1
  done
  return 1
}

# launch_editor FILE...: the editor in the background, as `editor_pid`.
launch_editor() {
  "$editor" "$@" &
  editor_pid=$!
  editor_pids+=("$editor_pid")
}

# The frame is the editor's plain window with the product's name; the splash bears the name too,
# but as a dialog.
frame_shows() {
  local id
  frame=
  for id in $(windows_named 'Vellumetrica 3.5'); do
    [[ $(xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null) == *"= _NET_WM_WINDOW_TYPE_NORMAL" ]] &&
      frame=$id
  done
  [[ -n $frame ]]
}
# start_editor FILE...: the editor, once its frame `frame` shows, has settled and has the keyboard.
start_editor() {
  launch_editor "$@"
  frame=
  await "$state_bound" frame_shows || fail "the frame did not show"
  focus "$frame"
}

editor_gone() { ! kill -0 "$editor_pid" 2>/dev/null; }
# await_exit: the editor of `editor_pid` ends, with status 0, soon after it was told to.
await_exit() {
  local status=0 pid remaining=()
  await "$state_bound" editor_gone || fail "the editor did not exit"
  wait "$editor_pid" || status=$?
  for pid in "${editor_pids[@]}"; do [[ $pid == "$editor_pid" ]] || remaining+=("$pid"); done
  editor_pids=("${remaining[@]}")
  editor_pid=
  [[ $status -eq 0 ]] || fail "the editor exited with status $status"
}

# find_window NAME SECONDS: the visible window of the editor named NAME, as `found`, waiting up to
# SECONDS; false when it did not show.
window_shows() { found=$(windows_named "$1" | head -1); [[ -n $found ]]; }
find_window() {
  found=
  await "$2" window_shows "$1"
}
dialog() {  # dialog NAME: waits for the dialog and gives it the keyboard
  find_window "$1" "$state_bound" || fail "no dialog '$1'"
  focus "$found"
}
# opens NAME STEP...: takes the step (a `menu` or a `key`) that opens the dialog NAME and waits
# for the dialog. A step whose key a busy machine lost leaves the editor idle without the dialog,
# and is taken again.
opens() {
  local name=$1 attempt deadline
  shift
  for attempt in 1 2 3; do
    "$@"
    deadline=$((SECONDS + state_bound))
    while ((SECONDS < deadline)); do
      if find_window "$name" "$retry_bound"; then
        dialog "$name"
        return 0
      fi
      [[ $(cpu) == "$(sleep 0.5; cpu)" ]] && break
    done
    window_shows "$name" && { dialog "$name"; return 0; }
    echo "journey: no dialog '$name' yet; taking its step again" >&2
  done
  fail "no dialog '$name'"
}
menu_dialog() {  # menu_dialog NAME M I...: the dialog NAME that the menu's item opens
  local name=$1
  shift
  opens "$name" menu "$@"
}
window_gone() { [[ -z $(windows_named "$1") ]]; }
closed() {  # closed NAME: waits until the dialog has gone
  await "$state_bound" window_gone "$1" || fail "the dialog '$1' stayed"
}

pfbs_written() { (($(ls "$home"/*.PFB 2>/dev/null | wc -l) >= $1)) && window_gone Progress; }
pfbs() {  # pfbs N: waits until N generated fonts are in the home, and their writing is over
  await "$state_bound" pfbs_written "$1" || fail "Generate fonts wrote no PFB"
}

# save_and_generate NAME: the font window saves the font as NAME in the home and generates it
# with the dialog's first choices; `generated` is then the PFB written.
save_and_generate() {
  menu_dialog "Save As" f a
  xdotool type "$1"
  xdotool key Return
  closed "Save As"
  await "$state_bound" test -f "$home/$1" || fail "Save as wrote no file"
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

origin_found() { read -r x0 y0 em < <(find_origin 2>/dev/null); }
# open_new_outline_window: a new font, whose window selects A, and A's outline window opened
# with Return; x0, y0 and em then place the font units on the screen (see find_origin).
open_new_outline_window() {
  opens "Font Attributes" frame_key ctrl+n
  xdotool key Return
  closed "Font Attributes"
  key Return
  idle
  await "$state_bound" origin_found || fail "no outline window with its metric lines"
  (( em > 100 )) || fail "the em shows $em pixels high"
}
