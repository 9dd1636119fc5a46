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
    # -noreset: without it the server starts over each time its last client leaves, and a client
    # connecting just then (the window manager, right after the readiness probe) is refused.
    # A server that still does not come up is tried again; what it said is kept in its log.
    up=0
    for attempt in 1 2 3; do
      rm -f "/tmp/.X${display#:}-lock" "/tmp/.X11-unix/X${display#:}"
      Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp -noreset >>"/tmp/lumio-xvfb-${display#:}.log" 2>&1 &
      xvfb=$!
      for _ in $(seq 200); do
        DISPLAY="$display" xdpyinfo >/dev/null 2>&1 && { up=1; break; }
        kill -0 "$xvfb" 2>/dev/null || break
        sleep 0.05
      done
      [ "$up" = 1 ] && break
      kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null
      echo "Xvfb did not come up on $display (attempt $attempt)" >&2
      sleep 0.5
    done
    [ "$up" = 1 ] || exit 1
    echo "$xvfb" > "$pidfile"
    DISPLAY="$display" openbox --sm-disable >"/tmp/lumio-openbox-${display#:}.log" 2>&1 &
    echo $! >> "$pidfile"
    wm=0
    for _ in $(seq 600); do
      DISPLAY="$display" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && { wm=1; break; }
      sleep 0.05
    done
    if [ "$wm" = 1 ]; then
      # A real notification area (XEMBED) for the tray icon. A dock-type window is never given the
      # focus when another window closes, so the tests' focus stays where they put it; without a
      # strut it reserves no screen space and moves no window.
      DISPLAY="$display" trayer --SetDockType true --SetPartialStrut false --edge top --align right \
        --widthtype request --height 24 --transparent false --expand true >"/tmp/lumio-trayer-${display#:}.log" 2>&1 &
      echo $! >> "$pidfile"
      for _ in $(seq 200); do
        DISPLAY="$display" xwininfo -root -tree 2>/dev/null | grep -q '("panel" "trayer")' && exit 0
        sleep 0.05
      done
      echo "the notification area did not come up on $display" >&2
      cat "/tmp/lumio-trayer-${display#:}.log" >&2
      exit 1
    fi
    echo "window manager did not come up on $display" >&2
    for pid in $(cat "$pidfile"); do
      echo "process $pid: $(ps -o pid=,stat=,etime=,args= -p "$pid" 2>/dev/null || echo gone)" >&2
    done
    echo "--- openbox said:" >&2; cat "/tmp/lumio-openbox-${display#:}.log" >&2
    echo "--- Xvfb said:" >&2; tail -n 20 "/tmp/lumio-xvfb-${display#:}.log" >&2
    exit 1
    ;;
  stop)
    stop_earlier
    exit 0
    ;;
esac
