#!/usr/bin/env bash
# xserver-fixture.sh start|stop :N
# CTest fixture for the desktop tests: a shared Xvfb + openbox that outlives one test.
set -u
action="$1"; display="$2"
pidfile="/tmp/lumio-xserver-${display#:}.pids"
case "$action" in
  start)
    if [ -f "$pidfile" ]; then kill $(cat "$pidfile") 2>/dev/null; rm -f "$pidfile"; sleep 0.2; fi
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
    [ -f "$pidfile" ] && kill $(cat "$pidfile") 2>/dev/null
    rm -f "$pidfile"
    exit 0
    ;;
esac
