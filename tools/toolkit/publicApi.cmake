# What a folder's files may not name, whatever their include paths: the
# tools reach the framework through Qorva2/API only (no file of tools/, a
# source, a header, a build file or a test script, names a folder of
# Qorva2/source, whether as an include, an include folder or a source
# compiled by path); the script engine names nothing of the slots client
# and includes nothing by a path that climbs out of its folder. Run with
# -DROOT=<source tree>. Which targets link which is checked when the build
# is configured (cmake/QvLayers.cmake).
cmake_minimum_required(VERSION 3.20)
# folder | files | forbidden text | what it means
set(_rules
  "tools|*.cpp,*.h,*.inc,*.txt,*.cmake,*.sh|Qorva2/+source|tools reach past Qorva2/API into the framework's sources"
  "games/slots/script|*.cpp,*.h,*.def,*.txt,*.cmake|slots/client|the script engine names the slots client above it"
  "games/slots/script|*.cpp,*.h|#[ \t]*include[ \t]*\"\\.\\./|the script engine includes a file out of its folder")
set(_found "")
foreach(_rule IN LISTS _rules)
  string(REPLACE "|" ";" _fields "${_rule}")
  list(GET _fields 0 _folder)
  list(GET _fields 1 _kinds)
  list(GET _fields 2 _pattern)
  list(GET _fields 3 _what)
  string(REPLACE "," ";" _kinds "${_kinds}")
  list(TRANSFORM _kinds PREPEND "${ROOT}/${_folder}/")
  file(GLOB_RECURSE _files LIST_DIRECTORIES false ${_kinds})
  list(FILTER _files EXCLUDE REGEX "/tools/toolkit/publicApi\\.cmake$")
  list(LENGTH _files _count)
  if(_count LESS 10)
    message(FATAL_ERROR "only ${_count} files under ${ROOT}/${_folder}: the wrong folder?")
  endif()
  foreach(_file IN LISTS _files)
    file(STRINGS ${_file} _lines REGEX "${_pattern}")
    foreach(_line IN LISTS _lines)
      file(RELATIVE_PATH _rel ${ROOT} ${_file})
      string(STRIP "${_line}" _line)
      string(APPEND _found "\n  ${_what}: ${_rel}: ${_line}")
    endforeach()
  endforeach()
endforeach()
if(_found)
  message(FATAL_ERROR "files name what lies above them:${_found}")
endif()
