# The tools reach the framework through Qorva2/API only: no file of tools/
# (a source, a header, a build file or a test script) names a folder of
# Qorva2/source, whether as an include, an include folder or a source
# compiled by path. Run with -DROOT=<source tree>.
file(GLOB_RECURSE _files LIST_DIRECTORIES false
     ${ROOT}/tools/*.cpp ${ROOT}/tools/*.h ${ROOT}/tools/*.inc ${ROOT}/tools/*.txt ${ROOT}/tools/*.cmake
     ${ROOT}/tools/*.sh)
set(_found "")
foreach(_file IN LISTS _files)
  if(_file MATCHES "/tools/toolkit/publicApi\\.cmake$")
    continue()
  endif()
  file(STRINGS ${_file} _lines REGEX "Qorva2/+source")
  foreach(_line IN LISTS _lines)
    file(RELATIVE_PATH _rel ${ROOT} ${_file})
    string(STRIP "${_line}" _line)
    string(APPEND _found "\n  ${_rel}: ${_line}")
  endforeach()
endforeach()
list(LENGTH _files _count)
if(_count LESS 50)
  message(FATAL_ERROR "only ${_count} files under ${ROOT}/tools: the wrong folder?")
endif()
if(_found)
  message(FATAL_ERROR "tools reach past Qorva2/API into the framework's sources:${_found}")
endif()
