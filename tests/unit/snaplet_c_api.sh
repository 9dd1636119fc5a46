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
flags=$(pkg-config --define-variable=prefix="$tmp/prefix" --cflags --libs snaplet)
cc -std=c99 -Wall -Wextra -Werror -o "$tmp/snaplet_c_api" "$source" $flags
mkdir -p "$tmp/config"
libdir=$(pkg-config --define-variable=prefix="$tmp/prefix" --variable=libdir snaplet)
XDG_CONFIG_HOME="$tmp/config" LD_LIBRARY_PATH="$libdir" QT_QPA_PLATFORM=offscreen "$tmp/snaplet_c_api"
