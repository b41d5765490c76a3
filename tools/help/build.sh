#!/bin/sh
# Compiles the help (docs/help) into data/Pocz.chm. Needs chmcmd (Debian: fp-utils). The build
# copies the same pages into the program folder's Pomoc/, opened where no viewer for compiled
# help exists.
set -e
root=$(cd "$(dirname "$0")/../.." && pwd)
src=$root/docs/help
command -v chmcmd >/dev/null || { echo "chmcmd missing: apt-get install fp-utils" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$src"/* "$work"/
(cd "$work" && chmcmd --no-html-scan Pocz.hhp >/dev/null)
cp "$work/Pocz.chm" "$root/data/Pocz.chm"
echo "data/Pocz.chm written"
