# The check of the module's levels (cmake/moduleLevels.cmake): it passes a
# fixture whose files include only their own level and the levels below (a
# source above its header, a folder's files, a test that includes anything),
# names an include of a higher level's header and a file with no level, and
# passes the slots client itself against docs/slots-client-levels.md.
# Run with -DCHECK=<moduleLevels.cmake> -DMODULE=<module folder> -DLEVELS=<doc page>.
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/../../../../cmake/tests/judgeCase.cmake)
set(_fixtures ${CMAKE_CURRENT_LIST_DIR}/levels)
# root | table | check passes | text the failure names
set(_cases
  "${_fixtures}/clean|${_fixtures}/levels.md|1|"
  "${_fixtures}/upward|${_fixtures}/levels.md|0|lower/part.h (level 1) includes state.h (level 2)"
  "${_fixtures}/unplaced|${_fixtures}/levels.md|0|stray.cpp: no level"
  "${MODULE}|${LEVELS}|1|")
qv_judge_cases(${CHECK} LEVELS ${_cases})
