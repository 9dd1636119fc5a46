#!/usr/bin/env bash
# site-fixture.sh start|stop BINARY STATE_DIR ADDRESS_FILE
# CTest fixture for the tests labelled net: one demo site on a free loopback port, shared by the
# tests, its address written to ADDRESS_FILE.
set -u
action="$1"; binary="$2"; state="$3"; address_file="$4"
pidfile="$state.pid"

stop_site() {
  [ -f "$pidfile" ] || return 0
  pid=$(cat "$pidfile")
  kill "$pid" 2>/dev/null
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  kill -9 "$pid" 2>/dev/null
  rm -f "$pidfile"
}

case "$action" in
  start)
    stop_site
    rm -rf "$state" "$address_file"
    mkdir -p "$state/content"
    # Every descriptor goes to a file: ctest waits for its pipes to close. The lifetime bounds a
    # site whose stop step never ran (an interrupted ctest).
    "$binary" --port 0 --demo --content "$state/content" --exit-after 3600 \
      </dev/null >"$state/address.out" 2>"$state/requests.log" &
    echo $! > "$pidfile"
    for _ in $(seq 400); do
      line=$(head -n 1 "$state/address.out" 2>/dev/null)
      case "$line" in
        http://*/) echo "$line" > "$address_file"; echo "site at $line"; exit 0 ;;
      esac
      kill -0 "$(cat "$pidfile")" 2>/dev/null || break
      sleep 0.05
    done
    echo "the site did not start" >&2
    cat "$state/requests.log" >&2
    stop_site
    exit 1
    ;;
  stop)
    stop_site
    rm -f "$address_file"
    exit 0
    ;;
esac
echo "usage: $0 start|stop BINARY STATE_DIR ADDRESS_FILE" >&2
exit 2
