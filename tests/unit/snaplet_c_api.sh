#!/bin/sh
# Installs libsnaplet from the build into a temporary prefix, builds the C test program against it
# with pkg-config as another program would, and runs it without any library recorded.
# Usage: snaplet_c_api.sh SNAPLET_BUILD_DIR C_SOURCE
set -eu
build=$1
source=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
pc=$(find "$tmp/prefix" -name snaplet.pc)
[ -n "$pc" ] || { echo "snaplet.pc was not installed" >&2; exit 1; }
export PKG_CONFIG_PATH="$(dirname "$pc")"
# The file names the prefix it was installed into: nothing to redefine.
flags=$(pkg-config --cflags --libs snaplet)
cc -std=c99 -Wall -Wextra -Werror -o "$tmp/snaplet_c_api" "$source" $flags
mkdir -p "$tmp/config"
libdir=$(pkg-config --variable=libdir snaplet)
[ "$libdir" = "$(dirname "$(dirname "$pc")")" ] || { echo "snaplet.pc names $libdir, not where it was installed" >&2; exit 1; }
XDG_CONFIG_HOME="$tmp/config" LD_LIBRARY_PATH="$libdir" QT_QPA_PLATFORM=offscreen "$tmp/snaplet_c_api"
# The same library from Python's ctypes, as a script behind a browser's menu would use it.
if command -v python3 >/dev/null; then
  XDG_CONFIG_HOME="$tmp/config" QT_QPA_PLATFORM=offscreen LIBSNAPLET="$libdir/libsnaplet.so" python3 - <<'PY'
import ctypes, os
lib = ctypes.CDLL(os.environ["LIBSNAPLET"])
lib.snaplet_utf8_encode_uri.restype = ctypes.c_void_p
lib.snaplet_utf8_encode_uri.argtypes = [ctypes.c_char_p]
lib.snaplet_free.argtypes = [ctypes.c_void_p]
out = lib.snaplet_utf8_encode_uri("表情 a.gif".encode())
text = ctypes.string_at(out).decode()
lib.snaplet_free(out)
assert text == "%E8%A1%A8%E6%83%85 a.gif", text
lib.snaplet_last_error.restype = ctypes.c_char_p
assert lib.snaplet_img_url(b"http://127.0.0.1:9/a.gif") == 2
assert lib.snaplet_last_error()
print("ctypes: encoded and refused as expected")
PY
fi
