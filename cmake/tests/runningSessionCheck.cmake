# The check of who names the lobby client's running session
# (cmake/runningSession.cmake): it passes a tree whose one naming file is
# listed and whose tests name it freely, fails a file that names it
# unlisted, a file that declares it for itself and a listed file that names
# it no more, and passes the module itself against its page.
# Run with -DCHECK=<runningSession.cmake> -DTREE=<source tree>.
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/judgeCase.cmake)
set(_fixtures ${CMAKE_CURRENT_LIST_DIR}/running)
# root | list | check passes | text the failure names
set(_cases
  "${_fixtures}/listed|${_fixtures}/listed/entries.md|1|"
  "${_fixtures}/unlisted|${_fixtures}/unlisted/entries.md|0|window/view.cpp names the running session but is not listed"
  "${_fixtures}/declared|${_fixtures}/declared/entries.md|0|chat/line.cpp declares the running session for itself"
  "${_fixtures}/stale|${_fixtures}/stale/entries.md|0|games/old.cpp is listed but does not name the running session"
  "${TREE}/Lobby/Client|${TREE}/docs/writable-objects.md|1|")
qv_judge_cases(${CHECK} LIST ${_cases})
