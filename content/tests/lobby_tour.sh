#!/usr/bin/env bash
# The lobby tour: three players in real windows against one server host
# (Hallmoot3 and Spindrel) on a free loopback port, each on an Xvfb display
# of its own; each runs her or his play file
# (tour_ann.play, tour_bob.play, tour_carol.play) in foyerly_player, driven
# by synthetic mouse and keys only; Carol also visits "Tavrel Slots" over
# the lobby's hand-over and comes back. The host's profile carries an
# operator's notice of the day. The tour fails when a play fails (a list that stays
# without a player, a chat line or notice that never comes, a dialog that
# never opens), when a picture is missing, or when any log says "skipped"
# or "ERROR:".
#   lobby_tour.sh BINDIR WORKDIR        (77 without Xvfb)
set -euo pipefail
bin=$1
dir=$2
top=$(cd "$(dirname "$0")/../.." && pwd)
plays="$top/content/tests"
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "Xvfb is not installed: skipped"
  exit 77
fi
rm -rf "$dir"
mkdir -p "$dir"
host=
cleanup() {
  if [ -n "$host" ]; then
    kill -TERM "$host" 2>/dev/null || true
    wait "$host" 2>/dev/null || true
  fi
}
trap cleanup EXIT INT TERM

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
hosthome="$dir/host"
mkdir -p "$hosthome/config/Tavrel/Lobby" "$hosthome/data/Tavrel"
"$top/scripts/hostprofile" "$hosthome/config/Tavrel" "$port"
printf '[LobbyServer]\nmessageOfTheDay=Welcome to the tour :-) Be kind.\n' >> "$hosthome/config/Tavrel/serverhost.pref"
cp "$plays/addon3play.txt" "$hosthome/config/Tavrel/Lobby/addon3play.txt"
TAVREL_HOME=$hosthome "$bin/serverhost" --port "$port" Hallmoot3 Spindrel > "$dir/host.txt" 2>&1 &
host=$!
if ! "$top/scripts/wait-port" "$port" "$host"; then
  cat "$dir/host.txt"
  exit 1
fi

# Each player's own home: where the lobby is, and a quiet start.
for who in ann bob carol; do
  prefs="$dir/$who/config/Tavrel"
  mkdir -p "$prefs" "$dir/$who/data/Tavrel" "$dir/shots/$who"
  printf '[Server]\nnameServerURL=127.0.0.1\nnameServerPort=%s\n' "$port" > "$prefs/config.txt"
  printf '[Lobby]\nQuiet=1\n' > "$prefs/foyerly_player.pref"
done
# One player: home, play file, pictures; the status lands in WHO.status.
cat > "$dir/play1.sh" <<'ONE'
#!/usr/bin/env bash
bin=$1 dir=$2 plays=$3 who=$4
status=0
TAVREL_HOME="$dir/$who" SDL_AUDIODRIVER=dummy "$bin/foyerly_player" "$plays/tour_$who.play" \
  --shots "$dir/shots/$who" > "$dir/$who.txt" 2>&1 || status=$?
echo "$status" > "$dir/$who.status"
ONE
chmod +x "$dir/play1.sh"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
# Each window on an Xvfb display of its own: a picture read back from the X
# server shows only what no other window covers.
pids=()
for who in ann bob carol; do
  env -u SDL_VIDEODRIVER "$(dirname "$0")/../../scripts/xvfb-exec" -s "-screen 0 1024x768x24" \
    "$dir/play1.sh" "$bin" "$dir" "$plays" "$who" &
  pids+=($!)
done
for pid in "${pids[@]}"; do
  wait "$pid" || true
done
cleanup
host=

failed=0
for who in ann bob carol; do
  status=$(cat "$dir/$who.status" 2>/dev/null || echo missing)
  if [ "$status" != "0" ]; then
    echo "$who's play ended with status $status:"
    cat "$dir/$who.txt"
    failed=1
  fi
done
pictures=()
for shot in ann/players.png ann/chat.png ann/group.png bob/group.png bob/help.png bob/stats.png carol/chat.png \
            carol/found.png carol/whoisplaying.png carol/slots.png carol/back.png; do
  if [ ! -s "$dir/shots/$shot" ]; then
    echo "no picture $shot"
    failed=1
  else
    pictures+=("$dir/shots/$shot")
  fi
done
if [ "${#pictures[@]}" -gt 0 ] && ! python3 "$plays/pngShowsSomething.py" "${pictures[@]}"; then
  failed=1
fi
# Every log of the tour: the host's console and log, the players' output
# and logs.
logs=("$dir/host.txt" "$dir/ann.txt" "$dir/bob.txt" "$dir/carol.txt")
while IFS= read -r -d '' f; do logs+=("$f"); done < <(find "$dir" -name '*.log' -print0)
if grep -H -n -e 'skipped' -e 'ERROR:' "${logs[@]}"; then
  echo "a log says \"skipped\" or \"ERROR:\""
  failed=1
fi
if [ "$failed" -ne 0 ]; then
  echo "the host printed:"
  cat "$dir/host.txt"
  exit 1
fi
echo "the tour went through: pictures in $dir/shots"
