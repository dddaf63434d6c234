#!/usr/bin/env bash
# Message boxes on a real X11 desktop (Xvfb + openbox): each box belongs to the window that
# asks, so the window manager keeps it above that window and minimises and restores the two
# together. A box minimised on its own would leave its window on screen, blocked, with no box
# in sight.
#   tests/e2e/boxes.sh PATH/TO/zimo
set -uo pipefail
bin=$(readlink -f "$1")
suite="boxes"
source "$(dirname "$0")/checks.sh"
source "$(dirname "$0")/xsession.sh"

transient_for() { printf '%d' "$(xprop -id "$1" WM_TRANSIENT_FOR 2>/dev/null | awk '/window id/ {print $NF}')"; }
# Not stranded: the window that waits on a box never looks usable while the box cannot be seen.
not_stranded() { ! shown_normally "$1" || viewable "$2"; }
restored_above() { viewable "$2" && above "$2" "$1"; }

# minimise_box ASKER BOX NAME: the box minimised through the window manager, then its window
# brought back; the box must come back with it, above it.
minimise_box() {
  local asker=$1 box=$2 name=$3
  minimise "$box" "$name" || return 1
  check "minimising $name leaves no window of the program stranded behind it" not_stranded "$asker" "$box"
  asker_went_too=no
  iconic "$asker" && asker_went_too=yes
  activate "$asker" "the window that asked for $name" || return 1
  check "bringing its window back shows $name above it" within "$patience" restored_above "$asker" "$box"
}

# A full table that no game can enter, so that no "New High Score" box follows the game over.
for row in $(seq 15); do printf '"ROW%d"\r\n"999999"\r\n' "$row"; done >"$work/Zimo.txt"
launch "$bin"

# Rules on the title window: the box belongs to the title window.
splash=$(wait_window "Zimo -- Splash Screen") || give_up "title window never showed"
geometry "$splash"
xdo mousemove $((X + 67)) $((Y + 435)) click 1
rules=$(wait_window "Rules of Zimo\.\.\.") || give_up "the rules box never showed"
check "the rules box belongs to the title window" [ "$(transient_for "$rules")" = "$splash" ]
minimise_box "$splash" "$rules" "the rules box"
press "$rules" "the rules box" Escape
check "Escape closes the rules box" within "$patience" hidden "Rules of Zimo\.\.\."
title_alone() { shown_normally "$splash" && hidden "Zimo -- Select Speed"; }
check "the title window stays, and nothing starts" title_alone

# Into a game at Very Slow: until the script drops the bubbles itself, the game runs only from
# Begin to New Game, a few seconds, far from the 51 s of play that the stack needs to reach the
# top at this speed.
press "$splash" "the title window" Return
speed=$(wait_window "Zimo -- Select Speed") || give_up "speed window never showed"
very_slow "$speed"
press "$speed" "the speed window" Return
game=$(wait_window "Zimo -- The Game") || give_up "game window never showed"
geometry "$game"
board_top=$((Y + HEIGHT - 650))
# The button in the middle of the board: red "Continue" over a black board while paused,
# blue "New Game?" once a game is over.
button() { screen_pixel $((X + 58)) $((board_top + 278)); }
board() { screen_pixel $((X + 150)) $((board_top + 500)); }
paused() { [ "$(button)" = "255 0 0" ] && [ "$(board)" = "0 0 0" ]; }
over() { [ "$(button)" = "0 0 255" ] && [ "$(board)" != "0 0 0" ]; }

# "End Game?" on a running game: the box belongs to the game window, and its No leaves the
# game paused.
press "$game" "the game window" ctrl+n
box=$(wait_window "End Game\\?") || give_up "\"End Game?\" never showed"
check "\"End Game?\" belongs to the game window" [ "$(transient_for "$box")" = "$game" ]
minimise_box "$game" "$box" "\"End Game?\""
press "$box" "\"End Game?\"" Escape
check "Escape answers No: the box closes" within "$patience" hidden "End Game\\?"
check "the game stays paused after No" within "$patience" paused
check "the game window stays" shown "Zimo -- The Game"

# Continue, then Down until the stack reaches the top; the game-over box opens inside the
# game's tick. From here on the game may end at any moment, and the script waits for it.
press "$game" "Continue" Escape
game_may_end=yes
running() { ! paused; }
check "Escape on Continue resumes" within "$patience" running
over_box=""
game_over_box() { over_box=$(xdo search --onlyvisible --name '^Game Over!$' 2>/dev/null | head -n 1); [ -n "$over_box" ]; }
drop() { game_over_box || { xdo key --delay 15 Down Down Down Down Down Down Down Down Down Down; game_over_box; }; }
within 120 drop || { stalled "the \"Game Over!\" box while dropping bubbles"; finish; }
check "\"Game Over!\" belongs to the game window" [ "$(transient_for "$over_box")" = "$game" ]
minimise_box "$game" "$over_box" "\"Game Over!\""
press "$over_box" "\"Game Over!\"" Return
check "OK closes the game-over box" within "$patience" hidden "Game Over!"
if [ "$asker_went_too" = yes ]; then
  check "minimised with its box, the window shows the game over and paused" within "$patience" paused
else
  check "the window shows the game over" within "$patience" over
fi
finish
