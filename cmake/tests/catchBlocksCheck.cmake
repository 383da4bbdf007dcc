# The check for empty catch blocks (cmake/catchBlocks.cmake): it names the
# fixture's swallowed blocks by file and line, in a source and in an included
# table, passes a folder whose blocks handle, log or say why, passes over a
# folder it is told to skip, and passes every folder of the tree: the folders
# are read from the tree itself, so a new one is checked from its first day;
# only build trees (a CMakeCache.txt at their top) and these fixtures are left
# out.
# Run with -DCHECK=<catchBlocks.cmake> -DTREE=<source tree>.
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/judgeCase.cmake)
set(_fixtures ${CMAKE_CURRENT_LIST_DIR}/catches)
file(RELATIVE_PATH _fixturesInTree ${TREE} ${_fixtures})
file(GLOB _tops LIST_DIRECTORIES true RELATIVE ${TREE} ${TREE}/*)
set(_treeDirs "")
foreach(_top IN LISTS _tops)
  if(IS_DIRECTORY ${TREE}/${_top} AND NOT _top MATCHES "^\\." AND NOT EXISTS ${TREE}/${_top}/CMakeCache.txt)
    list(APPEND _treeDirs ${_top})
  endif()
endforeach()
list(JOIN _treeDirs "," _treeDirs)
# root | folders | folders skipped | check passes | text the failure names
set(_cases
  "${_fixtures}|swallowed||0|swallowed/reader.cpp:13: an empty catch block"
  "${_fixtures}|included||0|included/steps.inc:5: an empty catch block"
  "${_fixtures}|handled||1|"
  "${_fixtures}|swallowed,handled|swallowed|1|"
  "${TREE}|${_treeDirs}|${_fixturesInTree}|1|")
set(_failed "")
foreach(_case IN LISTS _cases)
  string(REPLACE "|" ";" _fields "${_case}")
  list(GET _fields 0 _root)
  list(GET _fields 1 _dirs)
  list(GET _fields 2 _skip)
  list(GET _fields 3 _ok)
  list(GET _fields 4 _text)
  string(REPLACE "," ";" _dirs "${_dirs}")
  string(REPLACE "," ";" _skip "${_skip}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${_root} "-DDIRS=${_dirs}" "-DSKIP=${_skip}" -P ${CHECK}
                  RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
  qv_judge_case("${_dirs}" ${_ok} "${_text}")
endforeach()
if(_failed)
  message(FATAL_ERROR "${_failed}")
endif()
