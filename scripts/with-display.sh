#!/usr/bin/env bash
# with-display.sh [--display :N] -- command...
# Runs a command under a private Xvfb with openbox as the window manager.
# Without a window manager there is no _NET_ACTIVE_WINDOW and focus follows the pointer,
# so docking and pasting would not behave as on a desktop.
set -euo pipefail
display=":$(( 90 + RANDOM % 200 ))"
if [ "${1:-}" = "--display" ]; then display="$2"; shift 2; fi
[ "${1:-}" = "--" ] && shift

export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d /tmp/lumio-xdg.XXXXXX)}"
chmod 700 "$XDG_RUNTIME_DIR"
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
cleanup() { kill "$wm" 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true; }
trap cleanup EXIT
for _ in $(seq 100); do
  DISPLAY="$display" xdpyinfo >/dev/null 2>&1 && break
  sleep 0.05
done
DISPLAY="$display" openbox --sm-disable >/dev/null 2>&1 &
wm=$!
for _ in $(seq 100); do
  DISPLAY="$display" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.05
done
DISPLAY="$display" "$@"
