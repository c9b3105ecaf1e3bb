# The build identity, taken once when the build is configured (so it never forces a rebuild):
# the project's version, the date and time, the account and host that configured the build, and
# the source revision from git ("unknown" outside a checkout). The programs' --version and the
# control processor's own identity read these variables.
find_package(Git QUIET)
set(CV_BUILD_COMMIT unknown)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${CMAKE_SOURCE_DIR} rev-parse --short=12 HEAD
                  OUTPUT_VARIABLE _commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE _status)
  if(_status EQUAL 0 AND _commit)
    set(CV_BUILD_COMMIT ${_commit})
  endif()
endif()
set(CV_BUILD_VERSION ${PROJECT_VERSION})
# The date is kept from one configure to the next while the revision stays the same, so that
# configuring again rewrites nothing.
if(NOT CV_BUILD_DATE OR NOT "${CV_BUILD_DATE_COMMIT}" STREQUAL "${CV_BUILD_COMMIT}")
  string(TIMESTAMP _date "%Y-%m-%d %H:%M:%S")
  set(CV_BUILD_DATE "${_date}" CACHE INTERNAL "when this build was first configured at its revision")
  set(CV_BUILD_DATE_COMMIT "${CV_BUILD_COMMIT}" CACHE INTERNAL "the revision of CV_BUILD_DATE")
endif()
set(CV_BUILD_AUTHOR "$ENV{USER}")
if(NOT CV_BUILD_AUTHOR)
  execute_process(COMMAND id -un OUTPUT_VARIABLE CV_BUILD_AUTHOR OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(NOT CV_BUILD_AUTHOR)
  set(CV_BUILD_AUTHOR unknown)
endif()
cmake_host_system_information(RESULT CV_BUILD_HOST QUERY HOSTNAME)
if(NOT CV_BUILD_HOST)
  set(CV_BUILD_HOST unknown)
endif()
