#!/usr/bin/env bash
# Runs a play file in foyerly_player against both servers (see
# tools/qvplay/playWithServers.sh) and compares the last picture it takes
# with the committed one of the same name in the golden folder.
# QV_GOLDEN_UPDATE=1 writes that picture as the golden.
#   foyerly_player_servers_test.sh BINDIR PLAYFILE GOLDENDIR WORKDIR dummy|x11
set -euo pipefail
bin=$1
play=$2
golden=$3
dir=$4
mode=$5
top=$(cd "$(dirname "$0")/../.." && pwd)
if [ "$mode" = "x11" ] && ! command -v Xvfb >/dev/null 2>&1; then
  echo "Xvfb is not installed: skipped"
  exit 77
fi
rm -rf "$dir"
mkdir -p "$dir/shots" "$golden"
QUIET_START=1 "$top/tools/qvplay/playWithServers.sh" "$bin" "$play" "$dir/shots" "$mode"
last=$(grep -E '^[[:space:]]*shot ' "$play" | tail -1 | awk '{print $2}')
if [ ! -f "$dir/shots/$last" ]; then
  echo "no picture $last was taken"
  exit 1
fi
if [ "${QV_GOLDEN_UPDATE:-}" = "1" ]; then
  cp "$dir/shots/$last" "$golden/$last"
fi
if ! cmp -s "$golden/$last" "$dir/shots/$last"; then
  echo "$dir/shots/$last differs from $golden/$last"
  exit 1
fi
echo "same pixels"
