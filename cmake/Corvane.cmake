# Helpers that keep each directory's CMakeLists.txt a table of contents:
#
#   cv_library(name SOURCES a.cpp b.cpp DEPS other [LABEL area] [TESTS x_test.cpp ...])
#   cv_program(name SOURCES main.cpp DEPS lib)
#   cv_tests(name LABEL area SOURCES x_test.cpp DEPS lib)
#   cv_bench(name SOURCES b.cpp DEPS lib)
#
# Every target includes the source root, so headers are named by their path
# from the root ("formats/crc16.h"), and carries the project's warnings.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  # The base directory makes paths relative, so a fresh clone elsewhere hits the cache.
  set(_launcher ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1 ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_launcher})
endif()

find_package(Threads REQUIRED)

add_library(cv_options INTERFACE)
target_include_directories(cv_options INTERFACE ${CMAKE_SOURCE_DIR})
target_compile_options(cv_options INTERFACE -Wall -Wextra -Werror)
target_link_libraries(cv_options INTERFACE Threads::Threads)
if(CORVANE_SANITIZE)
  # GCC reports false maybe-uninitialized warnings under the sanitizers.
  target_compile_options(cv_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined -Wno-maybe-uninitialized)
  target_link_options(cv_options INTERFACE -fsanitize=address,undefined)
endif()

if(CORVANE_TESTS)
  enable_testing()
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

function(cv_tests name)
  cmake_parse_arguments(T "" "LABEL" "SOURCES;DEPS" ${ARGN})
  if(NOT CORVANE_TESTS)
    return()
  endif()
  if(NOT T_LABEL)
    message(FATAL_ERROR "cv_tests(${name}): every test needs a LABEL naming its area")
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE cv_options ${T_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES LABELS ${T_LABEL}
               ENVIRONMENT "CORVANE_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
               # A second variable in ENVIRONMENT would be split off by test discovery.
               ENVIRONMENT_MODIFICATION "CORVANE_BINARY_DIR=set:${CMAKE_BINARY_DIR}")
endfunction()

function(cv_library name)
  cmake_parse_arguments(L "" "LABEL" "SOURCES;DEPS;PRIVATE_DEPS;TESTS;TEST_DEPS" ${ARGN})
  add_library(${name} STATIC ${L_SOURCES})
  target_link_libraries(${name} PUBLIC cv_options ${L_DEPS} PRIVATE ${L_PRIVATE_DEPS})
  if(L_TESTS)
    cv_tests(${name}_tests LABEL ${L_LABEL} SOURCES ${L_TESTS} DEPS ${name} ${L_TEST_DEPS})
  endif()
endfunction()

function(cv_program name)
  cmake_parse_arguments(P "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${P_SOURCES})
  target_link_libraries(${name} PRIVATE cv_options ${P_DEPS})
  # The list of the system's programs, for the test that tries each as a user would.
  set_property(GLOBAL APPEND PROPERTY CV_PROGRAMS ${name})
endfunction()

function(cv_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;DEPS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE cv_options ${B_DEPS} benchmark::benchmark benchmark::benchmark_main)
  set_property(GLOBAL APPEND PROPERTY CV_BENCHMARKS ${name})
endfunction()

# Adds every direct subdirectory that has a CMakeLists.txt, in name order, so that a
# new library or program only needs its own directory.
function(cv_add_subdirectories)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt
       AND NOT child MATCHES "^(build|\\.)")
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
