#!/usr/bin/env bash
# The real program's windows on a real X11 desktop (Xvfb + openbox): a minimised high-score
# table comes back in front through each of its callers, and the pointer that Continue finds
# over the board is moved beside the game window.
#   tests/e2e/windows.sh PATH/TO/zimo
set -uo pipefail
bin=$(readlink -f "$1")
suite="windows"
source "$(dirname "$0")/checks.sh"

eventually() { within "$patience" "$@"; }
restored_above() { shown_normally "$1" && above "$1" "$2"; }

source "$(dirname "$0")/xsession.sh"
launch "$bin"

splash=$(wait_window "Zimo -- Splash Screen") || give_up "title window never showed"
geometry "$splash"

# The Rules box shows its nine lines as nine lines: bands of ink in its left part, where
# every line reaches and no button stands.
ink_lines() {
  local width height
  width=$(xwininfo -id "$1" | awk '/Width:/ {print $NF}')
  height=$(xwininfo -id "$1" | awk '/Height:/ {print $NF}')
  import -silent -window "$1" "$work/box.png"
  convert "$work/box.png" -crop "$((width * 4 / 10))x$height+0+0" +repage -colorspace gray \
    -threshold 50% -negate -scale "1x$height!" -depth 8 gray:- |
    od -An -tu1 -v | awk '{for (i = 1; i <= NF; i++) {if ($i > 0 && !ink) n++; ink = $i > 0}} END {print n + 0}'
}
xdo mousemove $((X + 67)) $((Y + 435)) click 1  # Rules
rules=$(wait_window "Rules of Zimo\.\.\.")
check "Rules on the title window shows the rules box" [ -n "$rules" ]
if [ -n "$rules" ]; then
  nine_lines() { lines=$(ink_lines "$rules") && [ "$lines" -eq 9 ]; }
  eventually nine_lines
  check "the rules box shows nine lines of text (saw $lines)" [ "$lines" -eq 9 ]
  press "$rules" "the rules box" Return
  check "OK closes the rules box" eventually hidden "Rules of Zimo\.\.\."
fi

xdo mousemove $((X + 532)) $((Y + 344)) click 1  # Play
speed=$(wait_window "Zimo -- Select Speed") || give_up "speed window never showed"
geometry "$speed"
sx=$X
sy=$Y
# The game below runs only from Begin to Escape and from Continue to the High Scores menu, which
# pauses it: a few seconds at Very Slow, far from the 51 s of play that the stack needs to reach
# the top.
very_slow "$speed"

# Show High Scores on the speed window, then again once the table is minimised.
xdo mousemove $((sx + 228)) $((sy + 154)) click 1
table=$(wait_window "Zimo -- High Scores") || give_up "high-score window never showed"
check "Show High Scores shows the table above the speed window" eventually restored_above "$table" "$speed"
xdo windowminimize "$table"
check "the window manager minimises the table" eventually iconic "$table"
xdo mousemove $((sx + 228)) $((sy + 154)) click 1
check "Show High Scores brings the minimised table back above the speed window" \
  eventually restored_above "$table" "$speed"

# Begin, with the speed window brought up over the table: the game window comes to the
# front, over the table that stays open.
activate "$speed" "the speed window"
xdo mousemove $((sx + 228)) $((sy + 102)) click 1
game=$(wait_window "Zimo -- The Game") || give_up "game window never showed"
check "Begin brings the game window above the open table" eventually restored_above "$game" "$table"

# Continue clicked with the pointer on it, over the board: the program reads the pointer
# and moves it 30 pixels right of and 60 below the game window's outer corner.
press "$game" "the game window" Escape
geometry "$game"
read -r left _ top _ <<<"$(xprop -id "$game" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,/ /g')"
board_top=$((Y + HEIGHT - 650))
continue_shown() { [ "$(screen_pixel $((X + 58)) $((board_top + 278)))" = "255 0 0" ]; }
check "Escape pauses and shows the red \"Continue\"" eventually continue_shown
xdo mousemove $((X + 152)) $((board_top + 294)) click 1
expected_x=$((X - left + 30))
expected_y=$((Y - top + 60))
pointer_moved() {
  eval "$(xdo getmouselocation --shell)"
  [ "$X" -eq "$expected_x" ] && [ "$Y" -eq "$expected_y" ]
}
check "Continue moves the pointer off the board to the window's corner + (30, 60)" eventually pointer_moved
eval "$(xdo getmouselocation --shell)"
echo "       pointer at ($X, $Y), expected ($expected_x, $expected_y)"

# The High Scores menu of the game window, with the table minimised.
xdo windowminimize "$table"
check "the window manager minimises the table again" eventually iconic "$table"
press "$game" "the game window" alt+s
check "the High Scores menu brings the minimised table back above the game window" \
  eventually restored_above "$table" "$game"
finish
