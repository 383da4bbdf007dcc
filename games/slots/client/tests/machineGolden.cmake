# A machine drawn by slots_harness from slotmath's frame over the built art,
# compared byte for byte with its committed picture. With UPDATE=1 the
# picture is written into the golden folder instead (review it before
# committing). Arguments: SLOTMATH, HARNESS, ID, OUT, GOLDEN, UPDATE; with
# LIVE=1 the machine is instead asked of the real server in an offline run
# (the harness steering the choice step) and its picture compared.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
set(ENV{SDL_VIDEODRIVER} dummy)
set(ENV{SDL_AUDIODRIVER} dummy)
if(LIVE)
  execute_process(COMMAND ${HARNESS} --offline --user ann --machine ${ID} --shot ${OUT}/${ID}.png
                  OUTPUT_VARIABLE out RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the offline run for machine ${ID} ended with ${rc}:\n${out}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/${ID}.png ${GOLDEN}/machine_${ID}.png
                  RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    message(FATAL_ERROR "machine ${ID} from the server is drawn differently from its frame's picture")
  endif()
  return()
endif()
execute_process(COMMAND ${SLOTMATH} layout ${ID} --seed 1 --frames ${OUT}/ RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "slotmath layout ${ID} failed: ${rc}")
endif()
execute_process(COMMAND ${HARNESS} --layout ${OUT}/${ID}.8030 --dump ${OUT}/${ID}.png RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "slots_harness --layout ${ID} failed: ${rc}")
endif()
if(UPDATE)
  file(COPY_FILE ${OUT}/${ID}.png ${GOLDEN}/machine_${ID}.png)
  return()
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/${ID}.png ${GOLDEN}/machine_${ID}.png
                RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "machine ${ID} is drawn differently from ${GOLDEN}/machine_${ID}.png: see ${OUT}/${ID}.png")
endif()
