# A virtual screen of 1024 x 768 with a window manager, for playing the real program.
# Sourced; sets DISPLAY and "work" (a scratch folder), and cleans up on exit.
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

display=":$((200 + $$ % 700))"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display QT_QPA_PLATFORM=xcb
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 0.5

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
