# Shared by the checks' own tests: qv_judge_case(<name> <ok> <text>) judges a
# case's run from _rc, _out and _err: it must pass when <ok>, else fail
# naming <text>. What is wrong is appended to _failed.
macro(qv_judge_case _name _ok _text)
  string(REGEX REPLACE "[ \t\r\n]+" " " _said "${_out}${_err}")
  if(${_ok} AND NOT _rc EQUAL 0)
    string(APPEND _failed "\n${_name}: it failed: ${_said}")
  elseif(NOT ${_ok} AND _rc EQUAL 0)
    string(APPEND _failed "\n${_name}: it passed the breach")
  elseif(NOT ${_ok})
    string(FIND "${_said}" "${_text}" _at)
    if(_at EQUAL -1)
      string(APPEND _failed "\n${_name}: the failure does not say \"${_text}\": ${_said}")
    endif()
  endif()
endmacro()

# qv_judge_cases(<check> <key> <case>...): runs <check> once a case, each
# "root|value|ok|text", as cmake -DROOT=<root> -D<key>=<value> -P <check>,
# judges each with qv_judge_case and stops with every fault it found.
function(qv_judge_cases _check _key)
  set(_failed "")
  foreach(_case IN LISTS ARGN)
    string(REPLACE "|" ";" _fields "${_case}")
    list(GET _fields 0 _root)
    list(GET _fields 1 _value)
    list(GET _fields 2 _ok)
    list(GET _fields 3 _text)
    execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${_root} -D${_key}=${_value} -P ${_check}
                    RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
    qv_judge_case("${_root}" ${_ok} "${_text}")
  endforeach()
  if(_failed)
    message(FATAL_ERROR "${_failed}")
  endif()
endfunction()
