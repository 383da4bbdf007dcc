# Configures the small fixture tree (tests/layers) once a case: the clean
# tree configures (a test program linking the test kit included); each kind of
# breach stops the configure, naming it: a link upward (through a middle
# target) or beside, a folder without a place in the order, an order whose
# row uses one below it, a library linking the test kit, a source compiled by
# path from another folder, an include folder of another folder named by
# path.
# Run with -DLAYERS=<QvLayers.cmake> -DWORK=<scratch folder>.
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/judgeCase.cmake)
set(_fixture ${CMAKE_CURRENT_LIST_DIR}/layers)
# case | configure succeeds | text the failure names
set(_cases
  "clean|1|"
  "upward|0|low links high of high, which low does not use: low -> middle -> high"
  "beside|0|side links high of high, which side does not use: side -> high"
  "unplaced|0|stray (stray) has no place in the layers"
  "order|0|low uses high, which is not listed above it"
  "kit|0|high links kit, which serves tests only: high -> kit"
  "bypath|0|low (low) compiles high/high.c of another folder"
  "rawpath|0|low (low) includes high of high by path: link its target")
set(_failed "")
foreach(_case IN LISTS _cases)
  string(REPLACE "|" ";" _fields "${_case}")
  list(GET _fields 0 _name)
  list(GET _fields 1 _ok)
  list(GET _fields 2 _text)
  file(REMOVE_RECURSE ${WORK}/${_name})
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${_fixture} -B ${WORK}/${_name} -DQV_LAYERS=${LAYERS} -DCASE=${_name}
                  RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
  qv_judge_case("${_name}" ${_ok} "${_text}")
endforeach()
if(_failed)
  message(FATAL_ERROR "${_failed}")
endif()
