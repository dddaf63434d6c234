# A virtual screen of 1024 x 768 with a window manager, for playing the real program.
# Sourced; sets DISPLAY and "work" (a scratch folder), and cleans up on exit. The X server
# picks a free display number itself, so the session never drives somebody else's server;
# when it cannot start, the session says why and exits with status 1.
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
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

# A window shown with this title, waited for up to 10 s; prints its id.
wait_window() {
  local id=""
  for _ in $(seq 1000); do
    id=$(xdotool search --onlyvisible --name "^ ?$1\$" 2>/dev/null | head -n 1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.01
  done
  return 1
}
