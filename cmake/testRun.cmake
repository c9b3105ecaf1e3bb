# Read by ctest at the start of each run (the build's cv_test_tmpdir.cmake sets CV_TEST_TMPDIR, the
# start of the names of its runs' temporary folders, and CV_TEST_BINARY_DIR first): the environment
# every test of the run inherits.
# The run is named by ctest's own process, the parent of a shell started here.
execute_process(COMMAND sh -c "echo $PPID" OUTPUT_VARIABLE _cv_run OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT _cv_run MATCHES "^[0-9]+$")
  message(FATAL_ERROR "cannot tell the ctest run's process (${_cv_run})")
endif()
set(_cv_installations "${CV_TEST_BINARY_DIR}/Testing/installation")
# The folders of runs whose ctest has ended (killed, or with failures that kept their folders) are
# removed; a run still going keeps its own. A folder of this run's number is one of an earlier run.
file(GLOB _cv_runs LIST_DIRECTORIES true "${CV_TEST_TMPDIR}[0-9]*" "${_cv_installations}/r*")
foreach(_cv_old IN LISTS _cv_runs)
  set(_cv_pid "")
  if(_cv_old MATCHES "^${CV_TEST_TMPDIR}([0-9]+)(\\.listed)?$")
    set(_cv_pid "${CMAKE_MATCH_1}")
  elseif(_cv_old MATCHES "/r([0-9]+)$")
    set(_cv_pid "${CMAKE_MATCH_1}")
  endif()
  if(NOT _cv_pid STREQUAL "" AND (_cv_pid STREQUAL _cv_run OR NOT EXISTS "/proc/${_cv_pid}"))
    execute_process(COMMAND rm -rf "${_cv_old}" ERROR_QUIET)
  endif()
endforeach()
set(_cv_tmp "${CV_TEST_TMPDIR}${_cv_run}")
file(MAKE_DIRECTORY "${_cv_tmp}")
execute_process(COMMAND chmod 1777 "${_cv_tmp}" ERROR_QUIET)
set(ENV{TMPDIR} "${_cv_tmp}")
# The installation root a test that names none reads: a folder of this run's, empty at its start,
# never the user's own installation (whose settings, such as a multicast interface of another
# machine, would change what the tests see).
set(ENV{CORVANE_ROOT} "${_cv_installations}/r${_cv_run}")
# Without a runtime folder Qt makes one in the temporary folder and leaves it there.
if(NOT DEFINED ENV{XDG_RUNTIME_DIR})
  set(ENV{XDG_RUNTIME_DIR} "${CV_TEST_BINARY_DIR}/Testing/runtime")
  file(MAKE_DIRECTORY "${CV_TEST_BINARY_DIR}/Testing/runtime")
  execute_process(COMMAND chmod 0700 "${CV_TEST_BINARY_DIR}/Testing/runtime")
endif()
