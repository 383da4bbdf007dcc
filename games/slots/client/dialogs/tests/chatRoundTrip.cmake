# A chat line over the slots server in this process: said once the session
# reaches the choice step, it goes out as 8005, comes back from the server as
# 8005 and shows in the chat window as "ann: hello".
execute_process(COMMAND ${HARNESS} --offline --user ann --data ${DATA} --chat hello
                OUTPUT_VARIABLE out RESULT_VARIABLE rc)
set(rest "${out}")
foreach(want "# choice step: casino floor" "> 8005 SlotsChat" "< 8005 SlotsChat" "# chat: ann: hello")
  string(FIND "${rest}" "${want}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing \"${want}\" (in this order) in:\n${out}")
  endif()
  string(SUBSTRING "${rest}" ${at} -1 rest)
endforeach()
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the harness ended with ${rc}:\n${out}")
endif()
