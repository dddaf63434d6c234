# The checks of an end-to-end script: one line for each, and a closing count. Sourced after
# setting "suite", the name that the closing line gives.
passed=0
failed=0

check() {  # check DESCRIPTION COMMAND...
  local what=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
    echo "ok     $what"
  else
    failed=$((failed + 1))
    echo "FAILED $what"
  fi
}

# A failed check after which the rest of the script cannot run.
give_up() {
  failed=$((failed + 1))
  echo "FAILED $1"
  finish
}

finish() {
  echo "$suite: $passed passed, $failed failed"
  [ "$failed" -eq 0 ]
  exit $?
}
