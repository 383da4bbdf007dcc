# mcbrun --machine end to end: two spins of machine 1001 through its script,
# each taking a result and sending one request, and the client's money at
# the end equal to the server's.
execute_process(COMMAND ${MCBRUN} --machine 1001 --spins 2 --bet 2 --seed 3 OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "mcbrun ended with ${rc}:\n${out}")
endif()
string(REGEX MATCHALL "client\\.SendMsgToServer 3 [0-9]+ \\[110 0 2\\]" sent "${out}")
string(REGEX MATCHALL "client\\.GetResultData" taken "${out}")
list(LENGTH sent nsent)
list(LENGTH taken ntaken)
string(REGEX MATCH "client credit ([0-9]+) bankroll ([0-9]+) billions ([0-9]+)" client "${out}")
set(client_money "${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3}")
string(REGEX MATCH "server credit ([0-9]+) bankroll ([0-9]+) billions ([0-9]+)" server "${out}")
set(server_money "${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3}")
if(NOT nsent EQUAL 2 OR NOT ntaken EQUAL 2 OR NOT client OR NOT client_money STREQUAL server_money)
  message(FATAL_ERROR "two requests, two results and equal money expected:\n${out}")
endif()
