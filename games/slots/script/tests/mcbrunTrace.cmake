# Assembles SOURCE, runs it with mcbrun raising event 15:140, and compares
# the printed calls with EXPECTED; a file that does not load gives exit 2.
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

# A file that does not load: exit 2.
file(WRITE ${WORK}/empty.mcb "")
execute_process(COMMAND ${MCBRUN} ${WORK}/empty.mcb RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
if(NOT rc EQUAL 2)
  message(FATAL_ERROR "mcbrun gave ${rc} for a file that does not load, not 2")
endif()
