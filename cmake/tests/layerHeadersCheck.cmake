# The check of recorded header dependencies (cmake/layerHeaders.cmake): a
# fixture map and dependency lists, one a case: a program and a test that
# keep the order pass (headers of the build folder and the system, and of
# a row's further folder, included), a library reading a header above it or
# beside it fails naming it; then the tree's own build.
# Run with -DCHECK=<layerHeaders.cmake> -DBUILD=<build folder> -DNINJA=<ninja>.
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/judgeCase.cmake)
set(_fixtures ${CMAKE_CURRENT_LIST_DIR}/headers)
# deps | check passes | text the failure names
set(_cases
  "clean|1|"
  "upward|0|lowlib (low) reads high/high.h of high, which low does not use"
  "beside|0|sidelib (side) reads high/high.h of high, which side does not use")
set(_failed "")
foreach(_case IN LISTS _cases)
  string(REPLACE "|" ";" _fields "${_case}")
  list(GET _fields 0 _name)
  list(GET _fields 1 _ok)
  list(GET _fields 2 _text)
  execute_process(COMMAND ${CMAKE_COMMAND} -DMAP=${_fixtures}/map.cmake -DDEPS=${_fixtures}/${_name}.txt -P ${CHECK}
                  RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
  qv_judge_case("${_name}" ${_ok} "${_text}")
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -DMAP=${BUILD}/qv-layer-map.cmake -DBUILD=${BUILD} -DNINJA=${NINJA} -P ${CHECK}
                RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
qv_judge_case("the tree" 1 "")
if(_failed)
  message(FATAL_ERROR "${_failed}")
endif()
