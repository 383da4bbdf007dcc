# Machine 1001 built by slots_harness from slotmath's frames, spun three
# times through the reel built-ins on the manual clock: every reel must rest
# on its result's stop after each spin. A run of one spin must write its
# pictures (every 100 ms and at each stop); pictures cost a second or more
# each under the sanitizers, so only that run writes them. Arguments:
# SLOTMATH, HARNESS, ID, OUT.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
set(ENV{SDL_VIDEODRIVER} dummy)
set(ENV{SDL_AUDIODRIVER} dummy)
execute_process(COMMAND ${SLOTMATH} layout ${ID} --seed 1 --frames ${OUT}/ RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "slotmath layout ${ID} failed: ${rc}")
endif()
execute_process(COMMAND ${HARNESS} --layout ${OUT}/${ID}.8030 --spin 3
                OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "slots_harness --spin for machine ${ID} ended with ${rc}:\n${out}")
endif()
string(REGEX MATCHALL "# spin [0-9]+: reel [0-9]+ rests on [0-9]+, its stop [0-9]+\n" rests "${out}")
list(LENGTH rests n)
if(n LESS 9)
  message(FATAL_ERROR "three spins of three reels did not all come to rest:\n${out}")
endif()
execute_process(COMMAND ${HARNESS} --layout ${OUT}/${ID}.8030 --spin 1 --frames ${OUT}/frames
                OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "slots_harness --spin 1 --frames for machine ${ID} ended with ${rc}:\n${out}")
endif()
foreach(picture t100 t1000 stop0 stop1 stop2)
  if(NOT EXISTS ${OUT}/frames/spin0-${picture}.png)
    message(FATAL_ERROR "the spin wrote no picture ${picture}:\n${out}")
  endif()
endforeach()
