# Assembles SOURCE, runs it with mcbrun raising event 15:140, and compares
# the printed calls with EXPECTED.
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${MCASM} ${SOURCE} -o ${WORK}/hello.mcb RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "mcasm failed: ${err}")
endif()
execute_process(COMMAND ${MCBRUN} ${WORK}/hello.mcb --event 15:140
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "mcbrun failed (${rc}): ${err}")
endif()
file(READ ${EXPECTED} expected)
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "mcbrun printed:\n${out}\nexpected:\n${expected}")
endif()
