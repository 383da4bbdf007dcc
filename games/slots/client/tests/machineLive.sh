#!/usr/bin/env bash
# Machine 1001 asked of the real server in an offline run, drawn in a window
# on a virtual X server and read back from that server, must give the
# pixels of its committed picture. Exits 77 (skipped) when Xvfb is not
# installed. Arguments: the harness, the machine id, the golden, a work folder.
set -euo pipefail
harness=$1
id=$2
golden=$3
dir=$4
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "Xvfb is not installed: skipped"
  exit 77
fi
rm -rf "$dir"
mkdir -p "$dir"
# SDL's X11 back end loads and unloads libraries whose allocations the leak
# checker cannot name once they are gone; the drawn-frame tests check the
# client's own drawing for leaks, so this run does not.
out=$(ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
  env -u SDL_VIDEODRIVER "$(dirname "$0")/../../../../scripts/xvfb-exec" -s "-screen 0 1024x768x24" \
  "$harness" --offline --user ann --machine "$id" --shot "$dir/$id.png" 2>&1) || {
  echo "$out"
  echo "the offline run for machine $id failed"
  exit 1
}
# A run that drew the frame instead of reading the window back proves nothing here.
if ! grep -q "read back from its window" <<<"$out"; then
  echo "$out"
  echo "machine $id was not read back from a window"
  exit 1
fi
if ! cmp -s "$dir/$id.png" "$golden"; then
  echo "machine $id read back from its window differs from $golden: see $dir/$id.png"
  exit 1
fi
echo "machine $id: the window shows its committed picture"
