# The lobby client's running session (session/runningSession.h) is named
# only by the files the list names: the program's entries that no caller can
# hand a session. Every other file of the module is handed the session, the
# run or the edges it needs. Fails naming each file that names the session
# without being listed, each file that declares it for itself, and each
# listed file that no longer names it (the list says what is true).
# Run with -DROOT=<module folder> -DLIST=<page holding the list>. The list is
# the lines "- `<file>`: <why>" below the line "Files that name the running
# session:" up to the first line that is not such an entry. Test programs and
# fuzz targets (folders tests and fuzz) drive the running session as the
# program does, and are not held to the list.
cmake_minimum_required(VERSION 3.20)
file(STRINGS ${LIST} _lines)
set(_listed "")
set(_inList FALSE)
foreach(_line IN LISTS _lines)
  if(_line STREQUAL "Files that name the running session:")
    set(_inList TRUE)
  elseif(_inList)
    if(_line MATCHES "^- `([^`]+)`: ")
      list(APPEND _listed ${CMAKE_MATCH_1})
    elseif(_listed)
      break()
    endif()
  endif()
endforeach()
if(NOT _listed)
  message(FATAL_ERROR "${LIST} lists no file that names the running session")
endif()
file(GLOB_RECURSE _files RELATIVE ${ROOT} ${ROOT}/*.cpp ${ROOT}/*.h)
set(_found "")
set(_naming "")
foreach(_f IN LISTS _files)
  if(_f MATCHES "^(tests|fuzz)/" OR _f MATCHES "(^|/)runningSession\\.h$")
    continue()
  endif()
  file(READ ${ROOT}/${_f} _text)
  if(_text MATCHES "#[ \t]*include[ \t]*[\"<]([^\">]*/)?runningSession\\.h[\">]")
    list(APPEND _naming ${_f})
    if(NOT _f IN_LIST _listed)
      string(APPEND _found "\n${_f} names the running session but is not listed in ${LIST}")
    endif()
  endif()
  if(_text MATCHES "extern[ \t\r\n]+([A-Za-z_:]+::)?Client[ \t\r\n]*\\*[ \t\r\n]*client[ \t\r\n]*;")
    string(APPEND _found "\n${_f} declares the running session for itself")
  endif()
endforeach()
foreach(_f IN LISTS _listed)
  if(NOT _f IN_LIST _naming)
    string(APPEND _found "\n${_f} is listed but does not name the running session")
  endif()
endforeach()
if(_found)
  message(FATAL_ERROR "The running session is reached outside the program's entries:${_found}")
endif()
