#!/usr/bin/env bash
# The lobby tour: three players in real windows against one server host
# (Hallmoot3 and Spindrel) on a free loopback port, each on an Xvfb display
# of its own; each runs her or his play file
# (tour_ann.play, tour_bob.play, tour_carol.play) in foyerly_player, driven
# by synthetic mouse and keys only; Carol also visits "Tavrel Slots" over
# the lobby's hand-over and comes back. The host's profile carries an
# operator's notice of the day. The tour fails when a play fails (a list that stays
# without a player, a chat line or notice that never comes, a dialog that
# never opens; a message box whose text runs past it; a player at a game
# missing from another's Players list or "Who's Playing", or whose row
# there does not name the game; a help topic that
# does not open its page; a statistics window that still says "Loading"
# after the download time limit; a window partly off its screen; a lobby
# window that does not come back where it was after a game; the offline view
# without games that does not say so in its frame or loses its menus,
# lobby_tour_offline.sh), when a picture
# is missing, when typed text does not show in its entry or stays there
# after sending (read from the pictures), or when any log says "skipped" or
# "ERROR:". The statistics host the players are given takes the request and
# never answers.
#
# Every picture, with a caption, is on the contact sheet WORKDIR/sheet.html
# (open it in a web browser).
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
silent=
cleanup() {
  if [ -n "$host" ]; then
    kill -TERM "$host" 2>/dev/null || true
    wait "$host" 2>/dev/null || true
  fi
  if [ -n "$silent" ]; then
    kill -TERM "$silent" 2>/dev/null || true
    wait "$silent" 2>/dev/null || true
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

# A statistics host that takes each request and never answers.
statsport=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -c '
import socket, sys
s = socket.socket()
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("127.0.0.1", int(sys.argv[1])))
s.listen(8)
held = []
while True:
    c, _ = s.accept()
    held.append(c)
' "$statsport" > /dev/null 2>&1 &
silent=$!

# Each player's own home: where the lobby is, a quiet start, and the silent
# statistics host with a download time limit of 3 seconds.
for who in ann bob carol; do
  prefs="$dir/$who/config/Tavrel"
  mkdir -p "$prefs" "$dir/$who/data/Tavrel" "$dir/shots/$who"
  printf '[Server]\nnameServerURL=127.0.0.1\nnameServerPort=%s\n' "$port" > "$prefs/config.txt"
  printf '[Lobby]\nQuiet=1\nstatsHost=127.0.0.1:%s\ndownloadTimeLimit=3\n' "$statsport" > "$prefs/foyerly_player.pref"
done
# One player of a part (PART: "" for the first, "join_" for the second):
# home, play file tour_PARTWHO.play, pictures; the status lands in
# PARTWHO.status.
cat > "$dir/play1.sh" <<'ONE'
#!/usr/bin/env bash
bin=$1 dir=$2 plays=$3 who=$4 part=$5
status=0
TAVREL_HOME="$dir/$who" SDL_AUDIODRIVER=dummy "$bin/foyerly_player" "$plays/tour_$part$who.play" \
  --shots "$dir/shots/$who" --meet "$dir/meet$part" > "$dir/$part$who.txt" 2>&1 || status=$?
echo "$status" > "$dir/$part$who.status"
ONE
chmod +x "$dir/play1.sh"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
# The three players of a part at once, each window on an Xvfb display of
# its own: a picture read back from the X server shows only what no other
# window covers.
playPart() {
  local part=$1 pids=() pid who
  for who in ann bob carol; do
    env -u SDL_VIDEODRIVER "$top/scripts/xvfb-exec" -s "-screen 0 1024x768x24" \
      "$dir/play1.sh" "$bin" "$dir" "$plays" "$who" "$part" &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do
    wait "$pid" || true
  done
}
playPart ""
# The second part: joining, in its own file.
. "$plays/lobby_tour_join.sh"
playPart join_
cleanup
host=

failed=0
for who in ann bob carol join_ann join_bob join_carol; do
  status=$(cat "$dir/$who.status" 2>/dev/null || echo missing)
  if [ "$status" != "0" ]; then
    echo "$who's play ended with status $status:"
    cat "$dir/$who.txt"
    failed=1
  fi
done
# The offline view without games, at both screen sizes (its own script).
if ! "$plays/lobby_tour_offline.sh" "$bin" "$dir" "$plays"; then
  failed=1
fi
# The contact sheet: every picture with its caption.
write_sheet() {
  local sheet="$dir/sheet.html" shot caption
  {
    printf '<!DOCTYPE html>\n<html><head><meta charset="utf-8"><title>Lobby tour</title>\n'
    printf '<style>body{font-family:sans-serif;background:#222;color:#eee} figure{display:inline-block;margin:8px;vertical-align:top} img{width:400px;border:1px solid #888} figcaption{width:400px}</style></head><body>\n'
    printf '<h1>Lobby tour: Ann, Bob and Carol</h1>\n'
    while IFS='|' read -r shot caption; do
      if [ -s "$dir/shots/$shot" ]; then
        printf '<figure><a href="shots/%s"><img src="shots/%s"></a><figcaption><b>%s</b>: %s</figcaption></figure>\n' \
          "$shot" "$shot" "$shot" "$caption"
      else
        printf '<figure><figcaption><b>%s</b>: missing (%s)</figcaption></figure>\n' "$shot" "$caption"
      fi
    done
    printf '</body></html>\n'
  } > "$sheet"
  echo "contact sheet: $sheet"
}
captions="ann/players.png|Ann sees herself, Bob and Carol in the Players list, under the notice of the day
ann/chat.png|the lobby chat with each player's hello and smiley
ann/letters.png|Ann's lobby chat: Bob's \"cafe creme\" and \"café crème\", the accents drawn
bob/letterstyped.png|Bob's entry holds \"café crème\" as he typed it
ann/group.png|Ann leads the group \"tour\"; Bob has joined it
ann/playersatgame.png|while Carol plays Tavrel Slots, her row in Ann's Players list names the game
ann/atgame.png|while Carol plays Tavrel Slots, Who's Playing lists her under the game
ann/confirm.png|after the switch to a window of 1024x768: keep it, or it reverts in 10 seconds
ann/window1024.png|the lobby as a window of 1024x768, whole on the screen
bob/group.png|Bob is a member of the group \"tour\"
bob/help.png|Lobby Help: the contents with a link for each topic
bob/helptopic.png|Lobby Help: the Games page, reached by its links
bob/stats.png|My Statistics: the host never answered, the window says so
carol/chat.png|Carol's lobby chat
carol/found.png|Find Player: Ann is in this lobby
carol/whoisplaying.png|Who's Playing: the players in the lobby
carol/slots.png|Carol at Tavrel Slots after one spin
carol/slotschat.png|Carol's \"cafe creme\" and \"café crème\" in the game's chat; a character without an ISO 8859-1 byte refused in words, \"à bientôt\" typed after it
carol/slotsletters.png|the game's chat view: \"café crème\" under \"cafe creme\", the accents drawn
carol/back.png|Carol back in the lobby, where the window was, with the chat she had
$joinCaptions"
captions+="
ann/nobyte.png|Zo&euml; is a name; a character without a byte in the program's text is refused in words
dora-800x600/offline.png|offline without games on a screen of 800x600: the frame says so and how to get them; the menus stay
dora-800x600/gamemenu.png|the Game menu there: change player or go online, Quit
dora-1024x768/offline.png|the same at 1024x768
dora-1024x768/gamemenu.png|the Game menu at 1024x768"
write_sheet <<< "$captions"

pictures=()
for shot in $(printf '%s\n' "$captions" | cut -d'|' -f1); do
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
# Typed text shows in the entry it went into, and the entry is empty once
# the line is sent (read from the window's pictures).
checkEntries() {
  local shots=$1 bad=0 picture box want
  while read -r picture box want; do
    python3 "$plays/entryInk.py" "$shots/$picture" "$shots/$box" "$want" || bad=1
  done <<'ENTRIES'
ann/typed.png ann/entry.txt text
ann/sent.png ann/entry.txt empty
bob/gtyped.png bob/gentry.txt text
bob/gsent.png bob/gentry.txt empty
bob/recalled.png bob/gentry.txt text
ENTRIES
  return $bad
}
if ! checkEntries "$dir/shots"; then
  failed=1
fi
# A player at a game: Carol's row in Ann's Players list grows by the
# game's title while she plays, and is her name alone once she is back
# (read from the list's pictures).
checkPlayersRows() {
  local shots=$1 bad=0
  python3 "$plays/rowsInk.py" grew "$shots/ann/players-lobby.png" "$shots/ann/players-atgame.png" || bad=1
  python3 "$plays/rowsInk.py" same "$shots/ann/players-lobby.png" "$shots/ann/players-back.png" || bad=1
  return $bad
}
if ! checkPlayersRows "$dir/shots"; then
  failed=1
fi
if ! checkJoinScenes "$dir/shots"; then
  failed=1
fi
# Accented letters typed by Bob: in his entry as typed, and drawn in Ann's
# chat view (read from the pictures).
checkLetters() {
  local shots=$1 bad=0
  python3 "$plays/entryInk.py" "$shots/bob/letterstyped.png" "$shots/bob/lentry.txt" text || bad=1
  python3 "$plays/lettersInk.py" "$shots/ann/letters.png" || bad=1
  # Carol's, in the slots game's chat view.
  python3 "$plays/lettersInk.py" "$shots/carol/slotsletters.png" || bad=1
  return $bad
}
if ! checkLetters "$dir/shots"; then
  failed=1
fi
# Every log of the tour: the host's console and log, the players' output
# and logs.
logs=("$dir/host.txt" "$dir/ann.txt" "$dir/bob.txt" "$dir/carol.txt" "$dir/join_ann.txt" "$dir/join_bob.txt"
  "$dir/join_carol.txt")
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
