# Machine 1001 replayed from slotmath's frame with a seed whose first result
# pays, its shipped script running: the spin button pressed once, the shell
# must show a win, and the picture (win.png: the reels at rest on the
# paying stops, the win lines and the win meter) must equal its committed
# picture. With UPDATE=1 the picture is written into the golden folder
# instead (review it before committing). Arguments: SLOTMATH, HARNESS, ID,
# SEED, OUT, GOLDEN, UPDATE.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
set(ENV{SDL_VIDEODRIVER} dummy)
set(ENV{SDL_AUDIODRIVER} dummy)
execute_process(COMMAND ${SLOTMATH} layout ${ID} --seed ${SEED} --frames ${OUT}/ RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "slotmath layout ${ID} failed: ${rc}")
endif()
execute_process(COMMAND ${HARNESS} --layout ${OUT}/${ID}.8030 --win ${OUT}/win.png
                OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "slots_harness --win for machine ${ID} ended with ${rc}:\n${out}")
endif()
if(NOT out MATCHES "# win: ([0-9]+) coins" OR CMAKE_MATCH_1 EQUAL 0)
  message(FATAL_ERROR "the spin of seed ${SEED} showed no win:\n${out}")
endif()
if(UPDATE)
  file(COPY_FILE ${OUT}/win.png ${GOLDEN}/win_${ID}.png)
  return()
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/win.png ${GOLDEN}/win_${ID}.png
                RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "machine ${ID}'s win is drawn differently from ${GOLDEN}/win_${ID}.png: see ${OUT}/win.png")
endif()
