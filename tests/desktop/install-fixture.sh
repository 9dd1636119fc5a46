#!/bin/sh
# Makes the installed trees the installation tests start the program from, once per test run:
#   install-fixture.sh prefix BUILD DIR   cmake --install into DIR/usr
#   install-fixture.sh deb BUILD DIR      the Debian package built by CPack into DIR
set -eu
mode=$1 build=$2 dir=$3
rm -rf "$dir"
mkdir -p "$dir"
case "$mode" in
  prefix) cmake --install "$build" --prefix "$dir/usr" ;;
  deb)    cd "$build" && cpack -G DEB -B "$dir" ;;
  *)      echo "install-fixture.sh: unknown mode $mode" >&2; exit 2 ;;
esac
