# Runs the fidelity gate over 100,000 results for every listed machine and
# writes each machine's line into OUT.
file(STRINGS ${LIST} _lines)
set(_report "")
foreach(_line IN LISTS _lines)
  string(REGEX MATCH "^[0-9]+" _id "${_line}")
  if(_id)
    execute_process(COMMAND ${MCFIDELITY} ${_id} --results 100000 OUTPUT_VARIABLE _out RESULT_VARIABLE _rc)
    string(APPEND _report "${_out}")
  endif()
endforeach()
file(WRITE ${OUT} "${_report}")
