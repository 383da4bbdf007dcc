#!/usr/bin/env bash
# The lobby tour's offline view: a player with no game installed plays
# offline from the login screen (Return without a password) on a screen of
# 800x600 and on one of 1024x768, each on an Xvfb display of its own, in
# foyerly_player (tour_offline.play). It fails when the play fails (the
# words in the game list's frame or the menu buttons never show), when the
# frame's words or the Game and Help buttons show no ink in the pictures
# (entryInk.py), or when a log says "skipped" or "ERROR:".
#   lobby_tour_offline.sh BINDIR WORKDIR PLAYS
set -euo pipefail
bin=$1
dir=$2
plays=$3
top=$(cd "$(dirname "$0")/../.." && pwd)
failed=0
for size in 800x600 1024x768; do
  who="dora-$size"
  home="$dir/$who"
  shots="$dir/shots/$who"
  mkdir -p "$home/config/Tavrel" "$home/data/Tavrel" "$shots"
  rez=2
  [ "$size" = 1024x768 ] && rez=4
  printf '[Lobby]\nQuiet=1\nresolution=%s\n' "$rez" > "$home/config/Tavrel/foyerly_player.pref"
  status=0
  env -u SDL_VIDEODRIVER TAVREL_HOME="$home" SDL_AUDIODRIVER=dummy \
    "$top/scripts/xvfb-exec" -s "-screen 0 ${size}x24" \
    "$bin/foyerly_player" "$plays/tour_offline.play" --shots "$shots" > "$dir/$who.txt" 2>&1 || status=$?
  if [ "$status" != 0 ]; then
    echo "$who's play ended with status $status:"
    cat "$dir/$who.txt"
    failed=1
    continue
  fi
  for box in note gamemenu helpmenu; do
    python3 "$plays/entryInk.py" "$shots/offline.png" "$shots/$box.txt" text || failed=1
  done
  if grep -H -n -e 'skipped' -e 'ERROR:' "$dir/$who.txt" $(find "$home" -name '*.log'); then
    echo "a log of $who says \"skipped\" or \"ERROR:\""
    failed=1
  fi
done
exit "$failed"
