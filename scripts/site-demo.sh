#!/usr/bin/env bash
# site-demo.sh start|stop|address BUILD_DIR [lumio-site options...]
# The demo site for a run of the programs: lumio-site on a free loopback port, serving a demo
# content folder kept in BUILD_DIR/demo-site (made on the first start, reused afterwards).
# "start" prints the site's address (http://127.0.0.1:PORT/) on stdout and also leaves it in
# BUILD_DIR/demo-site.address; "stop" ends the site that "start" began. Further options go to
# lumio-site, e.g. --library FOLDER to point a library's settings at the site.
set -u
action="${1:-}"; build="${2:-build}"
shift 2 2>/dev/null || shift $#
binary="$build/tools/lumio-site/lumio-site"
state="$build/demo-site"
pidfile="$state.pid"
address_file="$state.address"

stop_site() {
  [ -f "$pidfile" ] || return 0
  pid=$(cat "$pidfile")
  kill "$pid" 2>/dev/null
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  rm -f "$pidfile" "$address_file"
}

case "$action" in
  start)
    [ -x "$binary" ] || { echo "site-demo: $binary is not built" >&2; exit 1; }
    stop_site
    mkdir -p "$state"
    "$binary" --port 0 --demo --content "$state" --quiet "$@" </dev/null >"$state.out" 2>"$state.log" &
    echo $! > "$pidfile"
    for _ in $(seq 400); do
      line=$(head -n 1 "$state.out" 2>/dev/null)
      case "$line" in
        http://*/) echo "$line" > "$address_file"; echo "$line"; exit 0 ;;
      esac
      kill -0 "$(cat "$pidfile")" 2>/dev/null || break
      sleep 0.05
    done
    echo "site-demo: the site did not start; see $state.log" >&2
    stop_site
    exit 1
    ;;
  stop) stop_site ;;
  address) cat "$address_file" 2>/dev/null ;;
  *) echo "usage: $0 start|stop|address BUILD_DIR [lumio-site options...]" >&2; exit 2 ;;
esac
