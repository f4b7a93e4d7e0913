#!/usr/bin/env bash
# Starts the editor on a virtual screen with a window manager, as a user would meet it: the
# About box opens and closes, F1 shows the help, File > Exit ends the program with status 0,
# and the settings file then holds every key while no report log is left behind. The editor
# runs from a folder whose name has spaces and non-ASCII letters, and keeps its settings there.
#
#     startup_journey.sh EDITOR [SCREENSHOT-FOLDER]
set -euo pipefail
editor=$(realpath "$1")
shots=${2:-}

source "$(dirname "${BASH_SOURCE[0]}")/journey_steps.sh"
begin_journey "Mes polices é ü"
launch_editor

wait_for() {  # wait_for NAME: the id of the first window with that title
  local id
  for _ in $(seq 100); do
    id=$(xdotool search --name "$1" 2>/dev/null | head -1 || true)
    [[ -n $id ]] && { echo "$id"; return 0; }
    sleep 0.1
  done
  fail "no window named '$1'"
}
count_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null | wc -l; }

# The splash (which bears the product's name too) reveals itself and goes; the frame stays.
wait_for '^Vellumetrica 3.5$' >/dev/null
sleep 2
frame=$(xdotool search --onlyvisible --name '^Vellumetrica 3.5$' | head -1)
[[ -n $frame && $(count_named '^Vellumetrica 3.5$') -eq 1 ]] || fail "the frame did not show alone"
xdotool windowactivate --sync "$frame" 2>/dev/null || true
shot frame

xdotool key alt+h
sleep 0.3
xdotool key a
sleep 1.5
[[ $(count_named '^Vellumetrica 3.5$') -ge 2 ]] || fail "the About box did not open"
shot about
xdotool key Escape
sleep 0.5
[[ $(count_named '^Vellumetrica 3.5$') -eq 1 ]] || fail "the About box did not close"

xdotool windowactivate --sync "$frame" 2>/dev/null || true
xdotool key F1
help=$(wait_for 'Vellumetrica Help')
sleep 0.3
shot help

xdotool windowactivate --sync "$frame" 2>/dev/null || true
xdotool key alt+f
sleep 0.3
xdotool key x
await_exit

settings="$XDG_CONFIG_HOME/vellumetrica/VELMET35.INI"
[[ -f $settings ]] || fail "no settings file"
keys=$(grep -c '=' "$settings")
[[ $keys -eq 53 ]] || fail "the settings file holds $keys keys, not 53"
for section in Velmet35 GeneralPrefs PenPrefs ColorPrefs; do
  grep -qx "\[$section\]" "$settings" || fail "no section $section"
done
[[ ! -e Velmet35.log ]] || fail "a report log was left behind"
echo "journey: ok"
