# The check for empty catch blocks (cmake/catchBlocks.cmake): it names the
# fixture's swallowed block by file and line, passes a folder whose blocks
# handle, log or say why, and passes every source folder of the tree.
# Run with -DCHECK=<catchBlocks.cmake> -DTREE=<source tree>.
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/judgeCase.cmake)
set(_fixtures ${CMAKE_CURRENT_LIST_DIR}/catches)
# root | folders | check passes | text the failure names
set(_cases
  "${_fixtures}|swallowed|0|swallowed/reader.cpp:13: an empty catch block"
  "${_fixtures}|handled|1|"
  "${TREE}|Qorva2,Lobby,games,servers,net,protocol,tools,testkits,cmdline,content|1|")
set(_failed "")
foreach(_case IN LISTS _cases)
  string(REPLACE "|" ";" _fields "${_case}")
  list(GET _fields 0 _root)
  list(GET _fields 1 _dirs)
  list(GET _fields 2 _ok)
  list(GET _fields 3 _text)
  string(REPLACE "," ";" _dirs "${_dirs}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${_root} "-DDIRS=${_dirs}" -P ${CHECK}
                  RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
  qv_judge_case("${_dirs}" ${_ok} "${_text}")
endforeach()
if(_failed)
  message(FATAL_ERROR "${_failed}")
endif()
