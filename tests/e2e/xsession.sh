# A virtual screen of 1024 x 768 with a window manager, for playing the real program.
# Sourced; sets DISPLAY and "work" (a scratch folder), and cleans up on exit. The X server
# picks a free display number itself, so the session never drives somebody else's server;
# when it cannot start, the session says why and exits with status 1.
work=$(mktemp -d)
pids=()
cleanup() {
  # The last started first, so that the X server outlives its clients.
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; done
  # Whatever has not ended within a few seconds is killed outright: the session never hangs.
  within 5 all_ended || kill -KILL "${pids[@]}" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
# Ended: gone, or a zombie that only waits to be collected.
all_ended() {
  local p
  for p in "${pids[@]}"; do
    [ -e "/proc/$p" ] && [ "$(awk '{print $3}' "/proc/$p/stat" 2>/dev/null)" != Z ] && return 1
  done
  return 0
}
trap cleanup EXIT

xsession_fail() {
  echo "xsession: $1" >&2
  [ -s "$work/xvfb.log" ] && sed 's/^/  Xvfb: /' "$work/xvfb.log" | tail -n 5 >&2
  exit 1
}

# Xvfb writes the number of the display it took to descriptor 3 once it takes clients;
# -noreset keeps it from resetting, and making the next client wait, when a client leaves.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
pids+=("$xvfb")
for _ in $(seq 200); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.05
done
number=$(tr -dc '0-9' <"$work/display")
[ -n "$number" ] || xsession_fail "the X server (Xvfb) did not start within 10 s"
export DISPLAY=":$number" QT_QPA_PLATFORM=xcb
xdpyinfo >/dev/null 2>&1 || xsession_fail "display $DISPLAY took no client"

openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
# The window manager is up once it names its check window on the root window.
for _ in $(seq 200); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' ||
  xsession_fail "the window manager (openbox) did not start on $DISPLAY"

# Starts a copy of the program in the scratch folder, so that its score file lands there;
# sets "app" to its process id.
launch() {
  cp "$1" "$work/zimo"
  (cd "$work" && exec ./zimo) &
  app=$!
  pids+=($app)
}

# Every wait of a session has a bound, and ends as soon as what it waits for is there. A busy
# machine makes the window manager and the program slow, not silent, so the bound is generous;
# xdotool's own --sync waits have none and are never used.
patience=${E2E_PATIENCE:-10}
xdo() { timeout "$patience" xdotool "$@"; }

# within SECONDS COMMAND...: true once COMMAND holds, tried every 20 ms for at most SECONDS.
within() {
  local end=$((${EPOCHREALTIME/./} + $1 * 1000000))
  shift
  while :; do
    "$@" && return 0
    [ "${EPOCHREALTIME/./}" -ge "$end" ] && return 1
    sleep 0.02
  done
}

# A window shown with this title, waited for; prints its id.
wait_window() {
  local id
  id_of() {
    id=$(xdo search --onlyvisible --name "^ ?$1\$" 2>/dev/null | head -n 1)
    [ -n "$id" ]
  }
  within "$patience" id_of "$1" && echo "$id"
}

shown() { [ -n "$(xdo search --onlyvisible --name "^ ?$1\$" 2>/dev/null)" ]; }
hidden() { ! shown "$1"; }

geometry() {  # sets X Y WIDTH HEIGHT of a window's own area, frame excluded
  local info
  info=$(timeout "$patience" xwininfo -id "$1")
  X=$(awk '/Absolute upper-left X/ {print $NF}' <<<"$info")
  Y=$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$info")
  WIDTH=$(awk '/Width:/ {print $NF}' <<<"$info")
  HEIGHT=$(awk '/Height:/ {print $NF}' <<<"$info")
}
# One pixel of the screen as "R G B".
screen_pixel() { import -silent -window root -crop "1x1+$1+$2" -depth 8 rgb:- | od -An -tu1 | awk '{print $1, $2, $3}'; }

map_state() { timeout "$patience" xwininfo -id "$1" 2>/dev/null | awk '/Map State:/ {print $3}'; }
viewable() { [ "$(map_state "$1")" = IsViewable ]; }
focus_owner() { xdo getwindowfocus 2>/dev/null; }
has_focus() { [ "$(focus_owner)" = "$1" ]; }
# WM_STATE as the window manager sets it: Normal, Iconic or Withdrawn.
wm_state() { timeout "$patience" xprop -id "$1" WM_STATE 2>/dev/null | awk '/window state:/ {print $3}'; }
iconic() { [ "$(wm_state "$1")" = Iconic ]; }
# Shown: mapped and viewable, in the Normal state, and not marked hidden by the window manager.
shown_normally() {
  [ "$(wm_state "$1")" = Normal ] && viewable "$1" &&
    ! timeout "$patience" xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_HIDDEN
}
# above A B: window A stands above window B in the window manager's stacking order.
above() {
  local a b w i=0 ia=-1 ib=-1
  a=$(printf '0x%x' "$1")
  b=$(printf '0x%x' "$2")
  for w in $(timeout "$patience" xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,/ /g'); do
    [ "$w" = "$a" ] && ia=$i
    [ "$w" = "$b" ] && ib=$i
    i=$((i + 1))
  done
  [ "$ib" -ge 0 ] && [ "$ia" -gt "$ib" ]
}

# A wait that ran out: a failed check that names the window and what it waited for.
stalled() {
  # A session with checks (checks.sh) first asks whether an early game over explains the wait.
  declare -F spoiled >/dev/null && spoiled "waited $patience s for $1"
  failed=$((${failed:-0} + 1))
  echo "FAILED waited $patience s for $1"
  return 1
}

# focus ID NAME: gives the window the keyboard focus, once the window manager shows it. A
# window can be found by its name before the window manager has mapped it, and the focus
# cannot go to a window that is not viewable; the request is made again now and then, since a
# window that maps or activates late may take the focus back.
focus() {
  local id=$1 name=$2 asked=0
  within "$patience" viewable "$id" ||
    { stalled "$name ($id) to be viewable; its map state is $(map_state "$id")"; return 1; }
  take() {
    has_focus "$id" && return 0
    if [ $((${EPOCHREALTIME/./} - asked)) -ge 500000 ]; then
      xdo windowfocus "$id" 2>/dev/null
      asked=${EPOCHREALTIME/./}
    fi
    return 1
  }
  within "$patience" take || { stalled "$name ($id) to take the keyboard focus; it is on $(focus_owner)"; return 1; }
}

# press ID NAME KEY...: the keys, typed into the window once it has the focus.
press() {
  local id=$1 name=$2
  shift 2
  focus "$id" "$name" && xdo key "$@"
}

# minimise ID NAME: asks the window manager to minimise the window and waits until it has.
minimise() {
  xdo windowminimize "$1" 2>/dev/null
  within "$patience" iconic "$1" || { stalled "$2 ($1) to be minimised; its state is $(wm_state "$1")"; return 1; }
}

# activate ID NAME: asks the window manager to bring the window back and to the front, and
# waits until it is shown.
activate() {
  xdo windowactivate "$1" 2>/dev/null
  within "$patience" viewable "$1" || { stalled "$2 ($1) to be brought back; its state is $(wm_state "$1")"; return 1; }
}

# very_slow ID: picks "Very Slow" on the speed window with a click and waits until its button
# shows the dot; the button then holds the focus, and Enter on it begins. At the slowest speed a
# group falls a row every 600 ms, so a script slowed down by a busy machine does not race the
# game's clock: with no keys every group lands in column 4, and the stack reaches the top only
# after 51 s of play, the first run of three at the earliest after 24 s (two groups landed).
very_slow() {
  local X Y WIDTH HEIGHT
  geometry "$1"
  xdo mousemove $((X + 45)) $((Y + 92)) click 1
  dotted() {
    local r g b
    read -r r g b <<<"$(screen_pixel $((X + 39)) $((Y + 91)))"
    [ "${r:-255}" -lt 128 ] && [ "${g:-255}" -lt 128 ] && [ "${b:-255}" -lt 128 ]
  }
  within "$patience" dotted || { stalled "\"Very Slow\" on the speed window ($1) to be selected"; return 1; }
}
