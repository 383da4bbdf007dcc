# The warning set every target of the tree is built with. It lives on one
# INTERFACE target, qv_warnings, which qv_apply_warnings() links into every
# target the tree defines (called once, after all folders are added), so a
# new target picks it up without a line of its own. QV_WERROR turns the
# warnings into errors. It is on by default: the test script builds that way
# with both compilers, and a developer's build with the same flags is what
# lets a fresh clone reuse the compiler cache.
option(QV_WERROR "Treat compiler warnings as errors" ON)

add_library(qv_warnings INTERFACE)
target_compile_options(qv_warnings INTERFACE
  -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wimplicit-fallthrough
  $<$<BOOL:${QV_WERROR}>:-Werror>)

function(_qv_collect_targets dir out)
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_sub IN LISTS _subdirs)
    _qv_collect_targets(${_sub} _more)
    list(APPEND _targets ${_more})
  endforeach()
  set(${out} ${_targets} PARENT_SCOPE)
endfunction()

function(qv_apply_warnings)
  _qv_collect_targets(${CMAKE_SOURCE_DIR} _all)
  foreach(_t IN LISTS _all)
    get_target_property(_type ${_t} TYPE)
    if(_type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      # Appended to the target's own link list only: the flags stay private
      # to the target and never reach the link interface of a library.
      set_property(TARGET ${_t} APPEND PROPERTY LINK_LIBRARIES qv_warnings)
    endif()
  endforeach()
endfunction()
