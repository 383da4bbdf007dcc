# mcc end to end: the listing (-S) is exactly what was encoded (the
# assembler turns it into the same bytes), a second run gives the same
# bytes, the compiled countdown example sleeps and traces on the real engine
# (mcbrun), and a refusal names file and line, exits 1 and writes nothing.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(src ${SCRIPTS}/examples/countdown.mcs)
execute_process(COMMAND ${MCC} -I ${SCRIPTS} -S ${WORK}/countdown.mas -o ${WORK}/countdown.mcb ${src}
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "mcc failed: ${err}")
endif()
execute_process(COMMAND ${MCASM} ${WORK}/countdown.mas -o ${WORK}/again.mcb RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "mcasm refused the listing: ${err}")
endif()
execute_process(COMMAND ${MCC} -I ${SCRIPTS} -o ${WORK}/second.mcb ${src} RESULT_VARIABLE rc)
file(SHA256 ${WORK}/countdown.mcb first)
file(SHA256 ${WORK}/again.mcb listed)
file(SHA256 ${WORK}/second.mcb second)
if(NOT first STREQUAL listed OR NOT first STREQUAL second)
  message(FATAL_ERROR "the listing or a second run gives other bytes")
endif()

# A press on the spin sprite (3, 100) counts down, 100 ms a step.
execute_process(COMMAND ${MCBRUN} ${WORK}/countdown.mcb --event 3:100 RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out MATCHES "0 trace step 5\n" OR NOT out MATCHES "400 trace step 1\n")
  message(FATAL_ERROR "mcbrun printed (${rc}):\n${out}")
endif()

file(WRITE ${WORK}/bad.mcs "int x;\nint y = x;\n")
execute_process(COMMAND ${MCC} -o ${WORK}/bad.mcb ${WORK}/bad.mcs RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 1 OR NOT err MATCHES "bad.mcs:2: " OR EXISTS ${WORK}/bad.mcb)
  message(FATAL_ERROR "a refusal gave ${rc}: ${err}")
endif()
