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

named() { xdotool search --onlyvisible --name "$1" 2>/dev/null | wc -l; }
named_at_least() { (($(named "$1") >= $2)); }
named_once() { (($(named "$1") == 1)); }

# The splash (which bears the product's name too) reveals itself and goes; the frame stays.
await "$state_bound" frame_shows || fail "the frame did not show"
await "$state_bound" named_once '^Vellumetrica 3.5$' || fail "the frame did not show alone"
focus "$frame"
shot frame

menu h a
await "$state_bound" named_at_least '^Vellumetrica 3.5$' 2 || fail "the About box did not open"
idle
shot about
xdotool key Escape
await "$state_bound" named_once '^Vellumetrica 3.5$' || fail "the About box did not close"

frame_key F1
await "$state_bound" named_at_least 'Vellumetrica Help' 1 ||
  fail "no window named 'Vellumetrica Help'"
shot help

menu f x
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
