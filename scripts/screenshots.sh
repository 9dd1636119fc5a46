#!/usr/bin/env bash
# screenshots.sh <builddir>: renders every skinned window to <builddir>/screenshots/*.png,
# at 1x and (with an @2x suffix) at 2x, without a display.
set -euo pipefail
build="${1:-build}"
cmake --build "$build" --target lumio-screenshots
out="$build/screenshots"
mkdir -p "$out"
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d /tmp/lumio-xdg.XXXXXX)}"
"$build/tools/screenshots/lumio-screenshots" "$out"
QT_SCALE_FACTOR=2 "$build/tools/screenshots/lumio-screenshots" "$out" "@2x"
echo "screenshots in $out"
