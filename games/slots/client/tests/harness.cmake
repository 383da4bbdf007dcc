# The session against the lobby and slots servers in this process: logged in
# through the lobby, seated by its token, given the machine list (KEPT of
# them: the machines whose scripts and art the build ships beside the
# program) and brought to the choice step; then the recorded exchange replayed
# on a fake connection.
execute_process(COMMAND ${HARNESS} --offline --user ann --data ${DATA} --record ${RECORD}
                OUTPUT_VARIABLE out RESULT_VARIABLE rc)
foreach(want "lobby < 1042 lobbyGoToGameIx2" "> 8003 SLOTS_USER3" "< 8010 SlotsJoinGroup" "< 8021 SLOTS_MCHLIST"
        "# choice step: casino floor, ${KEPT} machines kept")
  string(FIND "${out}" "${want}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing \"${want}\" in:\n${out}")
  endif()
endforeach()
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the harness ended with ${rc}:\n${out}")
endif()
execute_process(COMMAND ${HARNESS} --replay ${RECORD} --user ann --data ${DATA}
                OUTPUT_VARIABLE again RESULT_VARIABLE rc2)
string(FIND "${again}" "# choice step: casino floor, ${KEPT} machines kept" at)
if(NOT rc2 EQUAL 0 OR at EQUAL -1)
  message(FATAL_ERROR "the replay ended with ${rc2}:\n${again}")
endif()
