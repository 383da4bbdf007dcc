# The lobby tour's second part, sourced by lobby_tour.sh once the first
# part's players are done, against the same server host: Ann, Bob and Carol
# again (tour_join_ann.play, tour_join_bob.play, tour_join_carol.play).
# Ann makes a private group and sees it marked so; Bob asks to join Ann
# through Join Player and is let in; Carol asks too and nobody answers: she
# is told before her wait is over, and Ann's question closes with a line;
# then Carol plays Tavrel Slots and Bob, finding her there, joins her game.
joinCaptions="ann/join-private.png|Ann's private group \"Ann Room\", marked private in her Groups list
bob/join-member.png|Bob asked to join Ann through Join Player; Ann let him into her private group
ann/join-before.png|Ann's lobby chat once Bob is in, before Carol asks
ann/join-asked.png|Carol asks to join; Ann leaves the question unanswered
carol/join-asking.png|Carol has asked Ann's group's leader to let her in
carol/join-unanswered.png|no answer came: Carol is told so before her own wait ends
ann/join-unanswered.png|Ann's unanswered question closed once Carol's wait was over, with a line saying so
carol/join-slots.png|Carol at Tavrel Slots
bob/join-found.png|Find Player: Carol is playing Tavrel Slots, with Join
bob/join-joined.png|Bob pressed Join and is in Carol's game
ann/join-players.png|Ann's Players list: Carol and Bob, each row naming the game they are at"

# checkJoinScenes SHOTS: the part's pictures read as a player sees them.
checkJoinScenes() {
  local shots=$1 bad=0
  local judge="$plays/joinJudge.py"
  # Ann's Groups list shows her private group's row.
  python3 "$plays/entryInk.py" "$shots/ann/join-private.png" "$shots/ann/join-groups.txt" text || bad=1
  # Carol's chat gained a red system line between asking and being told.
  python3 "$judge" redGrew "$shots/carol/join-asking.png" "$shots/carol/join-unanswered.png" \
    "$shots/carol/join-chat.txt" || bad=1
  # Ann's chat gained one when her question closed.
  python3 "$judge" redGrew "$shots/ann/join-before.png" "$shots/ann/join-unanswered.png" \
    "$shots/ann/join-chat.txt" || bad=1
  # Bob's window after Join shows Carol's game, not his lobby.
  python3 "$judge" closer "$shots/bob/join-joined.png" "$shots/carol/join-slots.png" \
    "$shots/bob/join-found.png" || bad=1
  return $bad
}
