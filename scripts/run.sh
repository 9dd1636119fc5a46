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

# The reference site in demo mode on a free loopback port; the library's [site] settings point at it.
if [ -x "$site" ]; then
  trap 'bash "$root/scripts/site-demo.sh" stop "$build"' EXIT
  address="$(bash "$root/scripts/site-demo.sh" start "$build")"
  echo "Reference site: $address"
  ini="$library/sys.ini"
  touch "$ini"
  set_key() { # section key value: replace or add, keeping the rest of the file
    python3 - "$ini" "$1" "$2" "$3" <<'PY'
import sys, re
path, section, key, value = sys.argv[1:]
lines = open(path, encoding="utf-8", errors="replace").read().splitlines()
out, in_sec, done, seen = [], False, False, False
for line in lines:
    m = re.match(r"\s*\[(.+)\]\s*$", line)
    if m:
        if in_sec and not done:
            out.append(f"{key}={value}"); done = True
        in_sec = m.group(1).strip().lower() == section.lower(); seen = seen or in_sec
    elif in_sec and re.match(rf"\s*{re.escape(key)}\s*=", line, re.I):
        out.append(f"{key}={value}"); done = True; continue
    out.append(line)
if not done:
    if not seen: out.append(f"[{section}]")
    out.append(f"{key}={value}")
open(path, "w", encoding="utf-8").write("\n".join(out) + "\n")
PY
  }
  set_key site SiteBase "$address"
  set_key site UploadSite "${address}box/upload/index.asp"
  set_key site FaceSite "$address"
  [ "$headless" = 1 ] && set_key set TKWZ 2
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
