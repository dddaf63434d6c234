# The checks of an end-to-end script: one line for each, and a closing count. Sourced after
# setting "suite", the name that the closing line gives; "shown" comes from xsession.sh.
passed=0
failed=0

# A game that ends, or scores, while the script still needs it running puts up a modal box
# ("Game Over!", then "New High Score" when the score enters the table) that holds the focus,
# so every later step would fail on that box as well. A failure first looks for such a box;
# when one is up, it says so and ends the session. A script that plays to a game over on
# purpose sets game_may_end to yes first.
game_may_end=no
spoiled() {  # spoiled WHAT: returns only when no unexpected box explains the failure of WHAT
  [ "$game_may_end" = no ] || return 0
  local why
  if shown "Game Over!"; then
    why="the game ended before this step (\"Game Over!\" is on screen)"
  elif shown "New High Score"; then
    why="the game scored before this step (\"New High Score\" is on screen)"
  else
    return 0
  fi
  failed=$((failed + 1))
  echo "FAILED $1: $why"
  finish
}

check() {  # check DESCRIPTION COMMAND...
  local what=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
    echo "ok     $what"
  else
    spoiled "$what"
    failed=$((failed + 1))
    echo "FAILED $what"
  fi
}

# A failed check after which the rest of the script cannot run.
give_up() {
  spoiled "$1"
  failed=$((failed + 1))
  echo "FAILED $1"
  finish
}

finish() {
  echo "$suite: $passed passed, $failed failed"
  [ "$failed" -eq 0 ]
  exit $?
}
