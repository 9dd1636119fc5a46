#!/usr/bin/env bash
# xserver-fixture.sh start|stop :N
# CTest fixture for the desktop tests: a shared Xvfb + openbox that outlives one test.
set -u
action="$1"; display="$2"
pidfile="/tmp/lumio-xserver-${display#:}.pids"

# Ends the server and window manager of an earlier start and waits until they are gone: a new
# Xvfb started while the old one still holds the display fails, and the old one, dying, would be
# taken for it.
stop_earlier() {
  [ -f "$pidfile" ] || return 0
  local pids; pids=$(cat "$pidfile")
  kill $pids 2>/dev/null
  for _ in $(seq 100); do
    kill -0 $pids 2>/dev/null || break
    sleep 0.05
  done
  kill -9 $pids 2>/dev/null
  rm -f "$pidfile"
}

case "$action" in
  start)
    stop_earlier
    rm -f "/tmp/.X${display#:}-lock" "/tmp/.X11-unix/X${display#:}"
    Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
    echo $! > "$pidfile"
    for _ in $(seq 600); do DISPLAY="$display" xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
    DISPLAY="$display" openbox --sm-disable >"/tmp/lumio-openbox-${display#:}.log" 2>&1 &
    echo $! >> "$pidfile"
    for _ in $(seq 600); do
      DISPLAY="$display" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && exit 0
      sleep 0.05
    done
    echo "window manager did not come up on $display" >&2
    exit 1
    ;;
  stop)
    stop_earlier
    exit 0
    ;;
esac
