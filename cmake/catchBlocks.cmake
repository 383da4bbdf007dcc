# Every catch block in the given folders handles what it caught, logs it, or
# says in a comment why nothing is to be done: a block with nothing in it
# hides a failure from whoever reads the code next. Fails naming each empty
# block by file and line.
# Run with -DROOT=<tree> -DDIRS=<folder>;<folder>... (relative to ROOT).
set(_found "")
foreach(_dir IN LISTS DIRS)
  file(GLOB_RECURSE _files ${ROOT}/${_dir}/*.cpp ${ROOT}/${_dir}/*.h)
  foreach(_f IN LISTS _files)
    file(READ ${_f} _text)
    string(REGEX MATCHALL "catch[ \t]*\\([^)]*\\)[ \t\r\n]*{[ \t\r\n]*}" _blocks "${_text}")
    if(NOT _blocks)
      continue()
    endif()
    file(RELATIVE_PATH _name ${ROOT} ${_f})
    # Each block's line: the newlines before it, counted on what is left
    # after the blocks found earlier.
    set(_rest "${_text}")
    set(_line 1)
    foreach(_b IN LISTS _blocks)
      string(FIND "${_rest}" "${_b}" _at)
      string(SUBSTRING "${_rest}" 0 ${_at} _before)
      string(REGEX MATCHALL "\n" _breaks "${_before}")
      list(LENGTH _breaks _n)
      math(EXPR _line "${_line} + ${_n}")
      string(APPEND _found "\n  ${_name}:${_line}: an empty catch block")
      string(LENGTH "${_b}" _len)
      math(EXPR _from "${_at} + ${_len}")
      string(SUBSTRING "${_rest}" ${_from} -1 _rest)
      string(REGEX MATCHALL "\n" _inside "${_b}")
      list(LENGTH _inside _m)
      math(EXPR _line "${_line} + ${_m}")
    endforeach()
  endforeach()
endforeach()
if(_found)
  message(FATAL_ERROR "Catch blocks that neither handle, log nor say why:${_found}")
endif()
