# Sourced by the shell that runs one README block (see readme-test.sh); $root is the test's
# DESTDIR. Each window goes into a process group of its own, so that it is closed whole.
set -m

sudo() {
  if [ "$1" = apt ]; then
    apt "$2" --simulate "${@:3}"
  else
    DESTDIR=$root "$@"
  fi
}

# ended STATUS START LINE. Builds take what they take; the program and the benchmarks' short
# runs a minute at most.
ended() {
  local took=$((SECONDS - $2)) bound=60
  [[ $3 == cmake* || $3 == *cpack* ]] && bound=900
  [ "$1" -eq 0 ] || { echo "FAIL: '$3' exited with $1"; exit 1; }
  [ "$took" -le "$bound" ] || { echo "FAIL: '$3' took $took s, more than $bound"; exit 1; }
}

# window LINE, just after the line was started in the background.
window() {
  local pid=$! status=0
  sleep 3
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid" || status=$?
    echo "FAIL: '$1' ended with $status, showing no window"
    exit 1
  fi
  kill -TERM -- "-$pid"
  wait "$pid" || true
}
