# The server framework serves both servers and names neither: no source of
# servers/common (its tests aside) includes a server's or a client's message
# records or names a server's namespace.
# Run with -DDIR=<servers/common>.
file(GLOB _files ${DIR}/*.h ${DIR}/*.cpp)
set(_found "")
foreach(_f IN LISTS _files)
  file(STRINGS ${_f} _lines REGEX "#include \"(lobby|slots)(Server|Client)Codec\\.h\"|(lobby|slots)(Server|Client)NS::")
  foreach(_l IN LISTS _lines)
    get_filename_component(_name ${_f} NAME)
    string(APPEND _found "\n  ${_name}: ${_l}")
  endforeach()
endforeach()
if(_found)
  message(FATAL_ERROR "The server framework names a server's records:${_found}")
endif()
