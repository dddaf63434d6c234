#!/usr/bin/env bash
# Plays the real program under Xvfb as a player would: clicks and keys through xdotool,
# checked by window titles, sizes, positions and the pixels on screen.
#   tests/e2e/run.sh PATH/TO/zimo
set -uo pipefail
bin=$(readlink -f "$1")
suite="e2e"
source "$(dirname "$0")/checks.sh"

# The screen as raw RGB bytes; a pixel is three bytes at (y * 1024 + x) * 3.
snap() { import -silent -window root -depth 8 "rgb:$work/screen.rgb"; }
pixel() { od -An -tu1 -j $((($2 * 1024 + $1) * 3)) -N3 "$work/screen.rgb" | awk '{print $1, $2, $3}'; }

is_bubble_colour() {  # one of the six ball colours, roughly
  local r g b
  read -r r g b <<<"$1"
  local colours=("206 51 207" "232 40 72" "236 133 24" "221 224 36" "50 202 65" "33 146 221")
  for c in "${colours[@]}"; do
    local cr cg cb
    read -r cr cg cb <<<"$c"
    local d=$(((r - cr) * (r - cr) + (g - cg) * (g - cg) + (b - cb) * (b - cb)))
    [ "$d" -lt 4000 ] && return 0
  done
  return 1
}

source "$(dirname "$0")/xsession.sh"
launch "$bin"

# Start: the title window alone, centred.
splash=$(wait_window "Zimo -- Splash Screen") || give_up "title window never showed"
geometry "$splash"
check "title window is 697 x 466" [ "$WIDTH" -eq 697 -a "$HEIGHT" -eq 466 ]
check "title window is centred" [ $((X - (1024 - 697) / 2)) -ge -1 -a $((X - (1024 - 697) / 2)) -le 1 \
  -a $((Y - (768 - 466) / 2)) -ge -1 -a $((Y - (768 - 466) / 2)) -le 1 ]
check "no other window shows at start" [ "$(xdo search --onlyvisible --name 'Zimo --' | wc -l)" -eq 1 ]
check "no score file before the game window is used" [ ! -e "$work/Zimo.txt" ]

# Play.
xdo mousemove $((X + 530)) $((Y + 344)) click 1
speed=$(wait_window "Zimo -- Select Speed")
check "Play shows the speed window" [ -n "$speed" ]
[ -n "$speed" ] || finish
check "Play hides the title window" hidden "Zimo -- Splash Screen"
check "the score file exists once the game window is loaded" [ -e "$work/Zimo.txt" ]
geometry "$speed"
check "speed window is 337 x 201" [ "$WIDTH" -eq 337 -a "$HEIGHT" -eq 201 ]

# Very Slow, then Enter, which begins from the option button too. The game runs only while the
# script looks for bubbles at the top (until the second group comes in, at worst) and for a
# moment after the resume below: short of the 24 s of play that the first run of three needs at
# this speed. So the game neither ends nor scores, and Yes to "End Game?" below offers a score
# of 0, which enters no table and opens no "New High Score" box.
very_slow "$speed"
press "$speed" "the speed window" Return
game=$(wait_window "Zimo -- The Game")
check "Begin shows the game window" [ -n "$game" ]
[ -n "$game" ] || finish
geometry "$game"
top=$((Y + HEIGHT - 669))  # the board's client area, below the menu bar
left=$X

# Bubbles enter at the top of column 4 and fall. The first enters 0.6 s after Begin and stays
# in rows 20 to 15 for 3.6 s, the group's others a little longer; the next group enters at the
# top when the first lands, 13.2 s after Begin. A script slowed down by a busy machine misses
# the first group at worst, and then sees the second.
seen_row=-1
bubble_on_top() {
  snap || return 1
  local row
  for row in 20 19 18 17 16 15; do
    if is_bubble_colour "$(pixel $((left + 152)) $((top + 570 - 25 * row + 13)))"; then
      seen_row=$row
      return 0
    fi
  done
  return 1
}
within 20 bubble_on_top
check "a bubble enters at the top of column 4 (first seen in row $seen_row)" [ "$seen_row" -ge 15 ]
check "Begin hides the speed window" hidden "Zimo -- Select Speed"
check "game client area is 305 wide" [ "$WIDTH" -eq 305 ]

# Escape pauses: the board goes black, "PAUSED" shows in red; Escape again resumes.
board_black() { snap && [ "$(pixel $((left + 150)) $((top + 500)))" = "0 0 0" ]; }
red=""
paused_red() {  # sets "red" to a point of "PAUSED" in red, looked for every 4 pixels
  # The band of rows 140 to 215 read at once: one od for all its points, not two processes
  # for each, which a busy machine makes take many seconds.
  snap || return 1
  red=$(od -An -tu1 -v -j $(((top + 140) * 1024 * 3)) -N $((76 * 1024 * 3)) "$work/screen.rgb" |
    awk -v left="$left" '{
      for (f = 1; f <= NF; f++) {
        c[i % 3] = $f
        if (i % 3 == 2) {
          p = (i - 2) / 3; x = p % 1024 - left; y = 140 + int(p / 1024)
          if (x >= 20 && x <= 280 && x % 4 == 0 && y % 4 == 0 && c[0] == 255 && c[1] == 0 && c[2] == 0) {
            print x, y; exit
          }
        }
        i++
      }
    }')
  [ -n "$red" ]
}
press "$game" "the game window" Escape
check "Escape covers the board in black" within "$patience" board_black
check "\"PAUSED\" shows in red" within "$patience" paused_red
press "$game" "the game window" Escape
resumed() {
  snap || return 1
  local rx ry
  read -r rx ry <<<"${red:-0 0}"
  [ "$(pixel $((left + rx)) $((top + ry)))" != "255 0 0" ] && [ "$(pixel $((left + 150)) $((top + 500)))" != "0 0 0" ]
}
check "a second Escape resumes: \"PAUSED\" goes and the board shows again" within "$patience" resumed

# New Game asks, Yes goes back to the speed window; Ctrl+X there ends the program.
press "$game" "the game window" ctrl+n
box=$(wait_window "End Game\\?")
check "New Game asks \"End Game?\"" [ -n "$box" ]
[ -n "$box" ] || finish
press "$box" "the \"End Game?\" box" Return
speed=$(wait_window "Zimo -- Select Speed")
check "Yes returns to the speed window" [ -n "$speed" ]
check "the game window hides" hidden "Zimo -- The Game"
[ -n "$speed" ] || finish
press "$speed" "the speed window" ctrl+x
ended() { ! kill -0 "$app" 2>/dev/null; }
check "Ctrl+X on the speed window ends the program" within "$patience" ended
finish
