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
