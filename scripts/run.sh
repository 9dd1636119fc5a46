#!/usr/bin/env bash
# run.sh BUILD_DIR: starts Lumio on its default library, with the reference site as its web service.
# Without a display it runs under a private Xvfb + openbox, standalone, and leaves a screenshot of
# the screen in BUILD_DIR/run-screenshot.png.
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
root="$(cd "$(dirname "$0")/.." && pwd)"
lumio="$build/lumio/Lumio"
site="$build/tools/lumio-site/lumio-site" # started through site-demo.sh

headless=0
if [ -z "${DISPLAY:-}" ]; then
  headless=1
  # A throw-away home so that a headless demo never touches a real user's library.
  export XDG_DATA_HOME="$build/run-home/data" XDG_CONFIG_HOME="$build/run-home/config"
  mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
fi
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d /tmp/lumio-run-xdg.XXXXXX)}"
chmod 700 "$XDG_RUNTIME_DIR"
library="${XDG_DATA_HOME:-$HOME/.local/share}/Lumio"
mkdir -p "$library"

# The reference site in demo mode on a free loopback port; it points the library's [site] settings
# at itself before it prints its address.
if [ -x "$site" ]; then
  settings=(--library "$library")
  # Headless there is no chat window to dock beside: the panel stands alone.
  [ "$headless" = 1 ] && settings+=(--library-setting set/TKWZ=2)
  trap 'bash "$root/scripts/site-demo.sh" stop "$build"' EXIT
  address="$(bash "$root/scripts/site-demo.sh" start "$build" "${settings[@]}")"
  echo "Reference site: $address"
fi

if [ "$headless" = 0 ]; then
  "$lumio"; exit $?
fi

shot="$build/run-screenshot.png"
"$root/scripts/with-display.sh" -- bash -c '
  "$1" & app=$!
  sleep "${LUMIO_RUN_SECONDS:-4}"
  "$2" "$3" && echo "Screenshot: $3"
  kill $app 2>/dev/null || true
' _ "$lumio" "$build/tests/support/grab_screen" "$shot"
