# Helpers that keep each directory's CMakeLists.txt a table of contents:
#
#   cv_library(name SOURCES a.cpp b.cpp DEPS other [LABEL area] [TESTS x_test.cpp ...] [NO_STD_PCH]
#              [BATCH n] [ALONE c.cpp ...] [APART d.cpp ...])
#     NO_STD_PCH: the sources parse the standard headers themselves (no cv_std_pch)
#     BATCH: sources compiled together in one translation unit (default CORVANE_LIBRARY_BATCH)
#     ALONE: sources of the library that are compiled on their own, outside the batches
#     APART: sources compiled in batches of their own, apart from SOURCES (their file-local names
#            meet those of the other sources); one that skips the precompiled headers
#            (SKIP_PRECOMPILE_HEADERS, set before) makes their batches skip them
#   cv_program(name SOURCES main.cpp DEPS lib)
#   cv_tests(name LABEL area SOURCES x_test.cpp DEPS lib [OWN_MAIN] [COST seconds])
#     OWN_MAIN: the sources bring their own main() (GoogleTest without its main)
#     COST: about how long the program's longest case runs (see cv_tests)
#   cv_test_part(program SOURCES x_test.cpp DEPS lib [NEEDS target ...]), then
#   cv_test_program(program LABEL area ...): one test program of several parts (see cv_test_part)
#   cv_bench(name SOURCES b.cpp DEPS lib)   (also a test, label bench: each case run once)
#   cv_capnp_library(name SCHEMAS a.capnp ... [DEPS other_schema_lib])
#   cv_fuzz(name DEPS lib)   (fuzz/<name>/<name>.cpp with <name>_seed_corpus.zip), then cv_fuzz_replays()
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
  # The sloppiness lets ccache cache the precompiled standard header and what uses it (see
  # cv_std_pch below); it does not change the key of other compiles.
  # The settings go by env(1) where there is one: it starts in a third of the CPU time of
  # `cmake -E env` (4.5 against 16 ms, with ccache and a compiler that does nothing), once a compile.
  find_program(CV_ENV_PROGRAM env)
  if(CV_ENV_PROGRAM)
    set(_env ${CV_ENV_PROGRAM})
  else()
    set(_env ${CMAKE_COMMAND} -E env)
  endif()
  set(_launcher ${_env} CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1
                CCACHE_SLOPPINESS=pch_defines,time_macros ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_launcher})
endif()

find_package(Threads REQUIRED)

# Build cost. The default build carries line tables only (-g1): backtraces, profilers and
# callgrind's annotation by line keep what they read, and the compiler spends less on every
# file; CORVANE_DEBUG_INFO=-g gives full debug information back (the Debug build has it
# always). It does not change what ccache keys on, so a fresh clone in another folder still
# hits the cache.
set(CORVANE_DEBUG_INFO -g1 CACHE STRING "debug information of the RelWithDebInfo build (-g1, -g, or empty for the compiler's own)")

# The linker. GNU gold links the programs in under half the CPU time of the default (bfd): a
# sample of 12 programs took 7.7-8.7 CPU-seconds against 16.7-19.0. lld and mold are not used:
# Debian 12's lld 14 and mold 1.10 put zero-length FDEs into the search table of .eh_frame_hdr,
# and GCC emits such FDEs for empty cold partitions (-freorder-blocks-and-partition, on at -O2);
# when one starts where another function's cold part starts it hides that function's FDE, and
# an exception thrown in that cold part finds no handler (std::terminate) although a catch
# encloses it. bfd and gold leave zero-length FDEs out of the table. CORVANE_LINKER= (empty)
# keeps the compiler's default linker.
set(CORVANE_LINKER gold CACHE STRING "linker of the GCC build, as in -fuse-ld= (gold, bfd, or empty for the default)")
set(_cv_linker_flag "")
if(CORVANE_LINKER AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=${CORVANE_LINKER} CORVANE_LINKER_${CORVANE_LINKER}_WORKS)
  if(CORVANE_LINKER_${CORVANE_LINKER}_WORKS)
    set(_cv_linker_flag -fuse-ld=${CORVANE_LINKER})
  else()
    message(STATUS "The ${CORVANE_LINKER} linker does not work here; the compiler's default links")
  endif()
endif()

add_library(cv_options INTERFACE)
if(_cv_linker_flag)
  target_link_options(cv_options INTERFACE ${_cv_linker_flag})
endif()
target_include_directories(cv_options INTERFACE ${CMAKE_SOURCE_DIR})
target_compile_options(cv_options INTERFACE -Wall -Wextra -Werror)
# Build cost. GCC collects its own garbage from the first 4 MB or so of a compile on: a batch of
# sources spends a tenth of its time there. With a heap of 512 MB before the first collection
# and a doubling after each, twelve library and test batches took 72.7 instead of 79.9
# CPU-seconds (the largest library batch's peak memory 1,178 MB instead of 1,166); the code is
# the same. Empty gives GCC's defaults.
set(CORVANE_GCC_GC_PARAMS "--param=ggc-min-expand=100;--param=ggc-min-heapsize=524288" CACHE STRING
    "GCC's garbage collection parameters for every compile (empty for GCC's defaults)")
if(CORVANE_GCC_GC_PARAMS AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(cv_options INTERFACE ${CORVANE_GCC_GC_PARAMS})
endif()
# GCC 12 at -O3 reports false overlaps, bounds and uninitialised reads inside the standard
# library's string, vector and variant code (its bugs 105651, 105329, 107138), which would stop
# every Release build; the warnings stay on there, they just cannot fail the build.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  set(_gcc12_o3_false_alarms -Wno-error=restrict -Wno-error=array-bounds -Wno-error=maybe-uninitialized
                             -Wno-error=stringop-overflow)
  target_compile_options(cv_options INTERFACE "$<$<CONFIG:Release>:${_gcc12_o3_false_alarms}>")
endif()
target_link_libraries(cv_options INTERFACE Threads::Threads)
# The test programs and the corpus replays carry no debug information in the RelWithDebInfo
# build: their own sources compile without it and their links leave out the libraries' (the
# .debug_* sections were three quarters of every test program, copied again by each of some 300
# links, most of the build folder and much of a cold build's time on few cores). A test's
# failure is told by its assertions, and its symbols stay for a backtrace. The libraries keep
# their line tables, and so do the programs and the benchmarks (callgrind's annotation by line);
# the sanitizer builds keep them everywhere, for their reports. CORVANE_TEST_DEBUG_INFO=ON gives
# the tests the libraries' debug information back, to step through one in a debugger.
option(CORVANE_TEST_DEBUG_INFO "Keep debug information in the test programs and corpus replays of the RelWithDebInfo build" OFF)
if(NOT CORVANE_TEST_DEBUG_INFO AND NOT CORVANE_SANITIZE AND NOT CORVANE_SANITIZE_THREAD AND NOT CORVANE_FUZZ)
  set(_cv_test_no_debug "$<AND:$<CONFIG:RelWithDebInfo>,$<BOOL:$<TARGET_PROPERTY:CV_TEST_CODE>>>")
  target_link_options(cv_options INTERFACE "$<${_cv_test_no_debug}:LINKER:--strip-debug>")
  # After the build type's -g, as CORVANE_DEBUG_INFO comes.
  set(_cv_test_debug_flag "$<${_cv_test_no_debug}:-g0>")
  set(_cv_other_debug_flag "$<NOT:${_cv_test_no_debug}>")
else()
  set(_cv_test_debug_flag "")
  set(_cv_other_debug_flag 1)
endif()
if(CORVANE_DEBUG_INFO)
  target_compile_options(cv_options INTERFACE "$<$<AND:$<CONFIG:RelWithDebInfo>,${_cv_other_debug_flag}>:${CORVANE_DEBUG_INFO}>")
endif()
if(_cv_test_debug_flag)
  target_compile_options(cv_options INTERFACE "${_cv_test_debug_flag}")
endif()
if(CORVANE_SANITIZE)
  # GCC reports false maybe-uninitialized warnings under the sanitizers.
  target_compile_options(cv_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined -Wno-maybe-uninitialized)
  target_link_options(cv_options INTERFACE -fsanitize=address,undefined)
  # The leak checker's suppressions, wherever the program is started from.
  configure_file(${CMAKE_SOURCE_DIR}/cmake/sanitizer_defaults.cpp.in ${CMAKE_BINARY_DIR}/sanitizer_defaults.cpp @ONLY)
  target_sources(cv_options INTERFACE ${CMAKE_BINARY_DIR}/sanitizer_defaults.cpp)
endif()
if(CORVANE_SANITIZE_THREAD)
  if(CORVANE_SANITIZE OR CORVANE_FUZZ)
    message(FATAL_ERROR "CORVANE_SANITIZE_THREAD goes with neither CORVANE_SANITIZE nor CORVANE_FUZZ")
  endif()
  # The race detector. Its reports stop the test that shows one (halt_on_error); the
  # suppressions (scripts/tsan.supp) name only what lies outside the project's code.
  # GCC reports false maybe-uninitialized warnings under the sanitizers; GCC 12 reports false
  # bounds, overlaps and overflows inside the standard library's string and vector code under
  # the race detector's instrumentation (as at -O3): they stay warnings, they cannot stop the build.
  target_compile_options(cv_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer -Wno-maybe-uninitialized)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(cv_options INTERFACE -Wno-error=array-bounds -Wno-error=restrict
                                                -Wno-error=stringop-overflow -Wno-error=stringop-overread
                                                -Wno-error=stringop-truncation)
  endif()
  target_link_options(cv_options INTERFACE -fsanitize=thread)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/tsan_defaults.cpp.in ${CMAKE_BINARY_DIR}/tsan_defaults.cpp @ONLY)
  target_sources(cv_options INTERFACE ${CMAKE_BINARY_DIR}/tsan_defaults.cpp)
endif()

if(CORVANE_FUZZ)
  # Every library carries the fuzzer's coverage hooks and the sanitizers; only the
  # <target>_fuzzer programs link libFuzzer's main. Clang's own warnings are not the
  # gate here (the gcc build is), so they do not stop the fuzz build. Sized deallocation is on,
  # as gcc has it in C++20.
  target_compile_options(cv_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                                              -fno-sanitize-recover=undefined -Wno-error -fsized-deallocation)
  target_link_options(cv_options INTERFACE -fsanitize=address,undefined)
endif()

# A precompiled header of the standard library headers that most sources of the libraries parse
# (a cold compile of a driver source spends most of its time there): every library takes it in
# with every source or batch instead of parsing the headers again, unless made with NO_STD_PCH.
# Made once for the libraries' flags; GCC only (a clang build parses as before). Measured
# without ccache, one compile at a time: the 14 sources of the drivers' LAN and legacy links took
# 0.66x the CPU time (62.4 against 41.1 CPU-seconds), for 9 once to make the header; the 251
# library sources and batches of the tree, six compiles at a time, 1,205 against 1,120.
# Every precompiled header of the build starts with these (the tests', the replays', those with
# Cap'n Proto's). The file system, file and string streams, threads and their condition
# variables, deques, hash maps and variants are among them: a fifth of the tree's sources and
# headers include one (<filesystem> alone 220), and each batch that reached them parsed them
# again. <iostream> is not, as it would give every source its stream initialiser.
option(CORVANE_STD_PCH "Precompile the common standard headers for the libraries" ON)
set(CV_STD_PCH_HEADERS
    <algorithm> <array> <atomic> <chrono> <condition_variable> <cstdint> <cstring> <deque> <filesystem>
    <fstream> <functional> <map> <memory> <mutex> <optional> <set> <span> <sstream> <string>
    <string_view> <thread> <unordered_map> <variant> <vector>)
if(CORVANE_STD_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT CORVANE_FUZZ)
  add_library(cv_std_pch STATIC ${CMAKE_SOURCE_DIR}/cmake/std_pch.cpp)
  target_link_libraries(cv_std_pch PUBLIC cv_options)
  target_precompile_headers(cv_std_pch PRIVATE ${CV_STD_PCH_HEADERS})
endif()

if(CORVANE_TESTS)
  enable_testing()
  find_package(GTest REQUIRED)
  include(GoogleTest)
  # Every test runs with a temporary folder of its run's own as TMPDIR, /tmp/cvHHHHPID (HHHH from
  # this build's folder, PID ctest's process; short, for the socket paths made in it, and open to
  # all as the system's is): the run's first test lists it and its last names whatever a test
  # added, so a passing run is shown to leave nothing behind. Two runs of one build at once (a
  # `ctest -R A` beside a `ctest -R B`, a benchmark beside the tests) each judge only their own
  # folder. Every test takes part (cv_tmp_fixture) so that the last runs after them all.
  # Where the machine's memory file system /dev/shm is open to us, the folder is /dev/shm/cvPID
  # instead, as long a name (the sockets the tests make in it have the same room): the tests'
  # settings stores, journals and corpus replays write and sync their files at every commit,
  # which on a disk that other work shares waits for it (a corpus replay 40 to 90 s instead of 2
  # to 6) and costs system time; in memory the same files are written and read the same way.
  # (A run's start then also removes what ended runs of other builds left there.)
  # CORVANE_TEST_TMPDIR_PARENT names another parent (PARENT/cvHHHHPID).
  set(CORVANE_TEST_TMPDIR_PARENT "" CACHE PATH "The folder of the test runs' temporary folders (empty: /dev/shm when it is a memory file system open to this user, else /tmp)")
  string(MD5 _cv_tmp_hash "${CMAKE_BINARY_DIR}")
  string(SUBSTRING "${_cv_tmp_hash}" 0 4 _cv_tmp_hash)
  set(CV_TEST_TMPDIR /tmp/cv${_cv_tmp_hash})
  if(CORVANE_TEST_TMPDIR_PARENT)
    set(CV_TEST_TMPDIR ${CORVANE_TEST_TMPDIR_PARENT}/cv${_cv_tmp_hash})
  else()
    execute_process(COMMAND sh -c "test -d /dev/shm -a -w /dev/shm -a \"$(stat -f -c %T /dev/shm)\" = tmpfs"
                    RESULT_VARIABLE _cv_shm ERROR_QUIET)
    if(_cv_shm EQUAL 0)
      set(CV_TEST_TMPDIR /dev/shm/cv)
    endif()
  endif()
  file(WRITE ${CMAKE_BINARY_DIR}/cv_test_tmpdir.cmake
       "set(CV_TEST_TMPDIR \"${CV_TEST_TMPDIR}\")\n"
       "set(CV_TEST_BINARY_DIR \"${CMAKE_BINARY_DIR}\")\n"
       "include(\"${CMAKE_SOURCE_DIR}/cmake/testRun.cmake\")\n")
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_BINARY_DIR}/cv_test_tmpdir.cmake)
  # The run's folder is known only when the run starts: the two tests read it from TMPDIR.
  add_test(NAME tmp.listed COMMAND sh -c "exec \"$0\" list \"$TMPDIR\" \"$TMPDIR.listed\""
                                   ${CMAKE_SOURCE_DIR}/scripts/test-leftovers)
  add_test(NAME tmp.leftovers COMMAND sh -c "exec \"$0\" check \"$TMPDIR\" \"$TMPDIR.listed\""
                                      ${CMAKE_SOURCE_DIR}/scripts/test-leftovers)
  set_tests_properties(tmp.listed PROPERTIES FIXTURES_SETUP cv_tmp LABELS tmp)
  set_tests_properties(tmp.leftovers PROPERTIES FIXTURES_CLEANUP cv_tmp LABELS tmp)
endif()

# Makes tests take part in the check of the temporary folder (after their add_test): those
# named, or with none named every test the calling directory added so far.
function(cv_tmp_fixture)
  set(tests ${ARGN})
  if(NOT tests)
    get_property(tests DIRECTORY PROPERTY TESTS)
  endif()
  foreach(test IN LISTS tests)
    set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED cv_tmp)
  endforeach()
endfunction()

# Sources are compiled in batches: one file per batch includes up to a batch size of them, so the
# headers they share are parsed, and the inline and template code they share is optimised and
# emitted, once a batch instead of once a source. A test program's batch parses GoogleTest's
# headers and the headers under test once (a cold build of the tests costs about a third of the
# CPU); a library's batch compiles the standard, Cap'n Proto and Qt code its sources have in
# common once. The batch files name the sources relative to the source root (on every target's
# include path), so two checkouts of the tree give identical compiles and ccache shares them
# (CMake's own UNITY_BUILD names them by absolute path). Sources in one batch share a
# translation unit: helpers in their anonymous namespaces need distinct names. A batch size of 0
# or 1 compiles every source alone. The libraries' 52 batches of 16 took 388 CPU-seconds where
# the same sources in batches of 8 took 445 (-13 %); the largest, the setup server's, peaks at
# 1.2 GB of memory, as its tables' batch of 8 did.
set(CORVANE_TEST_BATCH 16 CACHE STRING "Test sources compiled together in one translation unit")
set(CORVANE_LIBRARY_BATCH 16 CACHE STRING "Library sources compiled together in one translation unit (cv_library's BATCH overrides it)")
function(cv_batches name size out)
  set(batched)
  set(alone)
  foreach(source IN LISTS ARGN)
    get_filename_component(path ${source} ABSOLUTE)
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${path})
    string(FIND "${path}" "${CMAKE_BINARY_DIR}/" generated)
    if(size GREATER 1 AND source MATCHES "\\.cpp$" AND NOT relative MATCHES "^\\.\\."
       AND NOT generated EQUAL 0)
      list(APPEND batched ${relative})
    else()
      list(APPEND alone ${source})
    endif()
  endforeach()
  list(LENGTH batched count)
  if(count LESS 2)
    set(${out} ${ARGN} PARENT_SCOPE)
    return()
  endif()
  # A few sources left over after the last full batch (under a quarter of a batch) join that
  # batch rather than make one of their own, which would parse the shared headers again for them.
  math(EXPR full "${count} / ${size}")
  math(EXPR tail "${count} % ${size}")
  math(EXPR lastFull "${full} - 1")
  set(absorb FALSE)
  if(full GREATER 0 AND tail GREATER 0)
    math(EXPR tailQuarters "${tail} * 4")
    if(tailQuarters LESS size)
      set(absorb TRUE)
    endif()
  endif()
  set(files)
  set(content "")
  set(inBatch 0)
  set(index 0)
  foreach(relative IN LISTS batched)
    string(APPEND content "#include \"${relative}\"\n")
    math(EXPR inBatch "${inBatch} + 1")
    set(limit ${size})
    if(absorb AND index EQUAL lastFull)
      math(EXPR limit "${size} + ${tail}")
    endif()
    if(inBatch EQUAL limit)
      set(file ${CMAKE_CURRENT_BINARY_DIR}/${name}_batches/batch${index}.cpp)
      file(CONFIGURE OUTPUT ${file} CONTENT "${content}")
      list(APPEND files ${file})
      set(content "")
      set(inBatch 0)
      math(EXPR index "${index} + 1")
    endif()
  endforeach()
  if(inBatch GREATER 0)
    set(file ${CMAKE_CURRENT_BINARY_DIR}/${name}_batches/batch${index}.cpp)
    file(CONFIGURE OUTPUT ${file} CONTENT "${content}")
    list(APPEND files ${file})
  endif()
  set(${out} ${files} ${alone} PARENT_SCOPE)
endfunction()

# Marks targets as test code, without debug information in the RelWithDebInfo build (see
# CORVANE_TEST_DEBUG_INFO): the test programs and replays, and the fixtures that tests start
# (plain executables, not programs of the system).
function(cv_test_code)
  set_property(TARGET ${ARGN} PROPERTY CV_TEST_CODE TRUE)
endfunction()

# Build cost. Most of a test source's compile time is the optimizer's (-O2: 72 % of a batch of
# the model's tests), and a test's own code gains nothing from it: the test programs' sources
# (and the fuzz corpus replays') are compiled with -Og in the RelWithDebInfo build. The code
# under test keeps -O2 in its libraries; the benchmarks keep -O2. Empty keeps -O2 for the tests.
set(CORVANE_TEST_OPTIMIZE -Og CACHE STRING "optimization of the test programs' own sources in the RelWithDebInfo build (-Og, or empty for the build type's)")
function(cv_test_optimization target)
  cv_test_code(${target})
  if(CORVANE_TEST_OPTIMIZE)
    target_compile_options(${target} PRIVATE "$<$<CONFIG:RelWithDebInfo>:${CORVANE_TEST_OPTIMIZE}>")
  endif()
endfunction()

# A precompiled header of GoogleTest, GoogleMock and the common standard headers for the test
# programs: every test batch parsed them (2.3 CPU-seconds a translation unit at -Og) before its
# own code. Made once, as a program of its own with the test programs' flags (the tests'
# optimization), since GCC takes a precompiled header only under the code model it was made
# with: the test programs compile as position-independent code (-fPIC, which Qt's own programs
# need anyway) rather than as a position-independent executable. A test program's own
# definitions do not touch these headers. GCC only, not under the sanitizers (their per-source
# options differ).
option(CORVANE_TEST_PCH "Precompile GoogleTest, GoogleMock and the standard headers for the test programs" ON)
if(CORVANE_TESTS AND CORVANE_TEST_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT CORVANE_FUZZ
   AND NOT CORVANE_SANITIZE)
  add_executable(cv_test_pch ${CMAKE_SOURCE_DIR}/cmake/test_pch.cpp)
  target_link_libraries(cv_test_pch PRIVATE cv_options GTest::gtest GTest::gmock)
  cv_test_optimization(cv_test_pch)
  target_compile_options(cv_test_pch PRIVATE -fPIC)
  target_precompile_headers(cv_test_pch PRIVATE
    <gtest/gtest.h> <gmock/gmock.h> ${CV_STD_PCH_HEADERS})
endif()

# COST: ctest starts the costliest tests first. A build's first run has no times of a run before
# (a fresh clone), and without a cost it starts the tests in the order the directories add them,
# which leaves the benchmarks' and fuzz replays' cases of up to half a minute for the end, where
# they run on while the other slots have nothing left. The programs whose cases run for ten
# seconds and more say about how long (every case of the program takes that cost); later runs go
# by the times ctest records. (A RUN_SERIAL test waits for a moment when nothing else runs: the
# end of the run, whatever its cost.)
function(cv_tests name)
  cmake_parse_arguments(T "OWN_MAIN;RUN_SERIAL" "LABEL;COST" "SOURCES;DEPS" ${ARGN})
  if(NOT CORVANE_TESTS)
    return()
  endif()
  if(NOT T_LABEL)
    message(FATAL_ERROR "cv_tests(${name}): every test needs a LABEL naming its area")
  endif()
  # Qt is not built with the race detector, so a window test under it reports the accesses of
  # Qt's own threads: the window tests (areas ui-*) are left out of a thread sanitizer build.
  if(CORVANE_SANITIZE_THREAD AND T_LABEL MATCHES "^ui-")
    return()
  endif()
  cv_batches(${name} ${CORVANE_TEST_BATCH} sources ${T_SOURCES})
  add_executable(${name} ${sources})
  cv_test_optimization(${name})
  target_link_libraries(${name} PRIVATE cv_options ${T_DEPS} GTest::gtest GTest::gmock)
  if(TARGET cv_test_pch)
    target_compile_options(${name} PRIVATE -fPIC)
    target_precompile_headers(${name} REUSE_FROM cv_test_pch)
    set_property(GLOBAL APPEND PROPERTY CV_PCH_TEST_TARGETS ${name})
  endif()
  if(NOT T_OWN_MAIN)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  # The helpers of tests/com/Child.h, which tests of many areas include (made in tests/com).
  target_link_libraries(${name} PRIVATE platform_com_testing)
  if(CORVANE_SANITIZE)
    # The test macros take their operands by reference, and the status table's records are
    # packed on-disk records of 13 bytes: a test's own code may bind such a field. The
    # libraries under test keep the alignment check. (A source's options follow the
    # sanitizer flags the target takes from cv_options; a target's own would come first.)
    set_property(SOURCE ${sources} APPEND PROPERTY COMPILE_OPTIONS -fno-sanitize=alignment)
  endif()
  set(cost)
  if(T_COST)
    set(cost COST ${T_COST})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES LABELS ${T_LABEL}
               ${cost}
               RUN_SERIAL ${T_RUN_SERIAL}
               FIXTURES_REQUIRED cv_tmp
               ENVIRONMENT "CORVANE_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
               # A second variable in ENVIRONMENT would be split off by test discovery.
               ENVIRONMENT_MODIFICATION "CORVANE_BINARY_DIR=set:${CMAKE_BINARY_DIR}")
endfunction()

# The warnings of a library's or a program's batches (`sources`: what cv_batches gave). GCC takes
# a source included by a batch for a header: a class of the source with a member of a type from
# its anonymous namespace is not the header fault -Wsubobject-linkage looks for. GCC 12 inlines
# further across a batch and then reports false uninitialised reads inside the standard string
# and the Maybe held by Cap'n Proto's kj::ExceptionOr (its bug 107138, as at -O3), from the
# installed headers, where no code of ours can mend them: in a batch that warning is off, so a
# build prints none of those screens of false alarms (a source compiled alone keeps it).
function(cv_batch_warnings name sources)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(batches ${sources})
    list(FILTER batches INCLUDE REGEX "/${name}_batches/")
    set_property(SOURCE ${batches} APPEND PROPERTY COMPILE_OPTIONS -Wno-subobject-linkage)
    if(CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
      set_property(SOURCE ${batches} APPEND PROPERTY COMPILE_OPTIONS -Wno-maybe-uninitialized)
    endif()
  endif()
endfunction()

# Test programs of several parts: a part is one test source (or a few) with the libraries it
# links (DEPS) and the targets its cases start (NEEDS), as a one-source cv_tests would be; the
# parts named for one program compile in its batches, so the GoogleTest, Cap'n Proto and suite
# headers they share are parsed, and the inline code they share emitted, once instead of once a
# part: the suite's 25 one-source test programs took 115 CPU-seconds, compiled as three 61. ctest
# runs each case on its own as before, under the same name, label and working directory; the
# parts' file-local names must differ, as in any batch. cv_test_program (after its parts, with
# cv_tests' LABEL, OWN_MAIN, COST and RUN_SERIAL) makes the program.
#   cv_test_part(program SOURCES x_test.cpp [DEPS lib ...] [NEEDS target ...] [DEFINES NAME=value ...])
#   cv_test_program(program LABEL area [OWN_MAIN] [COST seconds] [RUN_SERIAL])
# DEFINES: the definitions the part's source reads (each name given by one part only).
function(cv_test_part program)
  cmake_parse_arguments(P "" "" "SOURCES;DEPS;NEEDS;DEFINES" ${ARGN})
  set(paths)
  foreach(source IN LISTS P_SOURCES)
    get_filename_component(path ${source} ABSOLUTE)
    list(APPEND paths ${path})
  endforeach()
  set_property(GLOBAL APPEND PROPERTY CV_TEST_PART_SOURCES_${program} ${paths})
  set_property(GLOBAL APPEND PROPERTY CV_TEST_PART_DEPS_${program} ${P_DEPS})
  set_property(GLOBAL APPEND PROPERTY CV_TEST_PART_NEEDS_${program} ${P_NEEDS})
  set_property(GLOBAL APPEND PROPERTY CV_TEST_PART_DEFINES_${program} ${P_DEFINES})
endfunction()

function(cv_test_program program)
  get_property(sources GLOBAL PROPERTY CV_TEST_PART_SOURCES_${program})
  get_property(deps GLOBAL PROPERTY CV_TEST_PART_DEPS_${program})
  get_property(needs GLOBAL PROPERTY CV_TEST_PART_NEEDS_${program})
  if(NOT sources)
    message(FATAL_ERROR "cv_test_program(${program}): no cv_test_part names it before")
  endif()
  list(REMOVE_DUPLICATES deps)
  cv_tests(${program} ${ARGN} SOURCES ${sources} DEPS ${deps})
  if(needs AND TARGET ${program})
    list(REMOVE_DUPLICATES needs)
    add_dependencies(${program} ${needs})
  endif()
  get_property(defines GLOBAL PROPERTY CV_TEST_PART_DEFINES_${program})
  if(defines AND TARGET ${program})
    list(REMOVE_DUPLICATES defines)
    target_compile_definitions(${program} PRIVATE ${defines})
  endif()
endfunction()

function(cv_library name)
  cmake_parse_arguments(L "NO_STD_PCH" "LABEL;BATCH" "SOURCES;ALONE;APART;DEPS;PRIVATE_DEPS;TESTS;TEST_DEPS" ${ARGN})
  if(NOT DEFINED L_BATCH)
    set(L_BATCH ${CORVANE_LIBRARY_BATCH})
  endif()
  cv_batches(${name} ${L_BATCH} sources ${L_SOURCES})
  cv_batch_warnings(${name} "${sources}")
  set(apart)
  if(L_APART)
    cv_batches(${name}_apart ${L_BATCH} apart ${L_APART})
    cv_batch_warnings(${name}_apart "${apart}")
    foreach(source IN LISTS L_APART)
      get_source_file_property(skip ${source} SKIP_PRECOMPILE_HEADERS)
      if(skip)
        set_source_files_properties(${apart} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
        break()
      endif()
    endforeach()
  endif()
  add_library(${name} STATIC ${sources} ${apart} ${L_ALONE})
  target_link_libraries(${name} PUBLIC cv_options ${L_DEPS} PRIVATE ${L_PRIVATE_DEPS})
  if(NOT L_NO_STD_PCH AND TARGET cv_std_pch)
    target_precompile_headers(${name} REUSE_FROM cv_std_pch)
    set_property(GLOBAL APPEND PROPERTY CV_PCH_CODE_TARGETS ${name})
  endif()
  if(L_TESTS)
    cv_tests(${name}_tests LABEL ${L_LABEL} SOURCES ${L_TESTS} DEPS ${name} ${L_TEST_DEPS})
  endif()
endfunction()

function(cv_program name)
  cmake_parse_arguments(P "" "" "SOURCES;DEPS" ${ARGN})
  # A program of several sources compiles them in batches, as a library does.
  cv_batches(${name} ${CORVANE_LIBRARY_BATCH} sources ${P_SOURCES})
  cv_batch_warnings(${name} "${sources}")
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE cv_options ${P_DEPS})
  # The precompiled standard headers, as the libraries take them: a program compiles as
  # position-independent code, as its libraries do, since GCC takes the header only under the
  # code model it was made with.
  if(TARGET cv_std_pch)
    target_compile_options(${name} PRIVATE -fPIC)
    target_precompile_headers(${name} REUSE_FROM cv_std_pch)
    set_property(GLOBAL APPEND PROPERTY CV_PCH_CODE_TARGETS ${name})
  endif()
  # The list of the system's programs, for the test that tries each as a user would.
  set_property(GLOBAL APPEND PROPERTY CV_PROGRAMS ${name})
endfunction()

function(cv_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;DEPS" ${ARGN})
  find_package(benchmark REQUIRED)
  # Several sources compile in batches, as a library's do (the benchmark's own code; the
  # libraries it measures are compiled apart, at -O2 as before).
  cv_batches(${name} ${CORVANE_LIBRARY_BATCH} sources ${B_SOURCES})
  cv_batch_warnings(${name} "${sources}")
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE cv_options ${B_DEPS} benchmark::benchmark benchmark::benchmark_main
                                        platform_com_testing)
  # The precompiled headers of the programs (and of Cap'n Proto where the benchmark reaches it,
  # see cv_capnp_pch), under the same code model: the benchmarks' own sources parsed the standard
  # headers each time (the 43 of them took 160 CPU-seconds, 121 with the headers precompiled).
  if(TARGET cv_std_pch)
    target_compile_options(${name} PRIVATE -fPIC)
    target_precompile_headers(${name} REUSE_FROM cv_std_pch)
    set_property(GLOBAL APPEND PROPERTY CV_PCH_CODE_TARGETS ${name})
  endif()
  set_property(GLOBAL APPEND PROPERTY CV_BENCHMARKS ${name})
  # Every case once, in the least time (bench/smoke.h): the test shows that the benchmark runs to
  # its end, never how fast. bench-smoke ends a run that hangs after 600 s and fails it; a case
  # that cannot run here (no network namespace without root) makes the test skipped (77). A smoke
  # run keeps a core busy for up to a quarter of a minute: on a build's first run they start
  # after the long lab and end-to-end cases, beside the short ones, not in a row at the end (see
  # cv_tests' COST).
  if(CORVANE_TESTS)
    add_test(NAME bench.${name} COMMAND ${CMAKE_SOURCE_DIR}/scripts/bench-smoke $<TARGET_FILE:${name}>)
    set_tests_properties(bench.${name} PROPERTIES LABELS bench TIMEOUT 660 SKIP_RETURN_CODE 77 COST 10)
    cv_tmp_fixture(bench.${name})
  endif()
endfunction()

# The corpus replays take in the precompiled standard headers too, made for their flags (the
# tests' optimization, position-independent code as the test programs). GCC only, not under the
# sanitizers.
if(CORVANE_STD_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT CORVANE_FUZZ AND NOT CORVANE_SANITIZE)
  add_executable(cv_replay_pch ${CMAKE_SOURCE_DIR}/cmake/test_pch.cpp)
  target_link_libraries(cv_replay_pch PRIVATE cv_options)
  cv_test_optimization(cv_replay_pch)
  target_compile_options(cv_replay_pch PRIVATE -fPIC)
  target_precompile_headers(cv_replay_pch PRIVATE ${CV_STD_PCH_HEADERS})
endif()

# A fuzz target: fuzz/<name>/<name>.cpp defines LLVMFuzzerTestOneInput. Its corpus replay, the
# seeds of fuzz/<name>/<name>_seed_corpus.zip (and of a fuzz/<name>/corpus/ folder of loose seeds
# not yet folded into it) run through it, is the test fuzz.<name> (label fuzz) in every build; with
# -DCORVANE_FUZZ=ON (clang) <name>_fuzzer is the libFuzzer program scripts/fuzz runs, one a target.
# The replays are made by cv_fuzz_replays, after the last cv_fuzz of the directory.
function(cv_fuzz name)
  cmake_parse_arguments(F "" "" "DEPS" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY CV_FUZZ_TARGETS ${name})
  set_property(GLOBAL PROPERTY CV_FUZZ_DEPS_${name} ${F_DEPS})
  if(CORVANE_FUZZ)
    add_executable(${name}_fuzzer ${CMAKE_CURRENT_SOURCE_DIR}/${name}/${name}.cpp)
    target_link_libraries(${name}_fuzzer PRIVATE cv_options ${F_DEPS})
    target_compile_definitions(${name}_fuzzer PRIVATE CORVANE_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
    target_link_options(${name}_fuzzer PRIVATE -fsanitize=fuzzer)
  endif()
endfunction()

# The corpus replays of the fuzz targets, CORVANE_FUZZ_REPLAY_BATCH targets (in cv_fuzz order)
# to a program fuzz_replay<n>: their harnesses are compiled as one source, each entry point
# renamed by a macro to cvFuzzTestOneInput_<name> (so a harness's file-local names must differ
# from those of the others in fuzz/), and fuzz/replay.cpp's main() runs the corpus of the target
# named first on its command line. The test of a target stays fuzz.<name>.
# Build cost: each replay program takes in the precompiled headers and the headers its harnesses
# share once, and is linked on its own; the 129 targets' replays in batches of 16 (9 programs)
# took 37.8 CPU-seconds to compile where batches of 8 (17 programs) took 46.8. A build folder
# configured before keeps the size it was given.
set(CORVANE_FUZZ_REPLAY_BATCH 16 CACHE STRING "Fuzz targets compiled together into one corpus replay program")
function(cv_fuzz_replays)
  get_property(targets GLOBAL PROPERTY CV_FUZZ_TARGETS)
  add_library(cv_fuzz_replay_main STATIC ${CMAKE_SOURCE_DIR}/fuzz/replay.cpp)
  target_link_libraries(cv_fuzz_replay_main PRIVATE cv_options cv_cli fuzz_seed_archive)
  cv_test_optimization(cv_fuzz_replay_main)
  list(LENGTH targets count)
  set(index 0)
  set(program 0)
  while(index LESS count)
    set(members)
    set(deps)
    set(content "// The corpus replays of fuzz targets, made by cv_fuzz_replays.\n")
    set(table "")
    set(taken 0)
    while(index LESS count AND taken LESS CORVANE_FUZZ_REPLAY_BATCH)
      list(GET targets ${index} name)
      get_property(targetDeps GLOBAL PROPERTY CV_FUZZ_DEPS_${name})
      list(APPEND members ${name})
      list(APPEND deps ${targetDeps})
      string(APPEND content
        "extern \"C\" int cvFuzzInitialize_${name}(int*, char***) __attribute__((weak));\n"
        "#define LLVMFuzzerTestOneInput cvFuzzTestOneInput_${name}\n"
        "#define LLVMFuzzerInitialize cvFuzzInitialize_${name}\n"
        "#include \"fuzz/${name}/${name}.cpp\"\n"
        "#undef LLVMFuzzerTestOneInput\n"
        "#undef LLVMFuzzerInitialize\n")
      string(APPEND table "    {\"${name}\", cvFuzzTestOneInput_${name}, cvFuzzInitialize_${name}},\n")
      math(EXPR index "${index} + 1")
      math(EXPR taken "${taken} + 1")
    endwhile()
    string(APPEND content "\n#include \"fuzz/replay.h\"\n\n"
      "const fuzz::ReplayTarget fuzz::kReplayTargets[] = {\n${table}};\n"
      "const std::size_t fuzz::kReplayTargetCount = std::size(fuzz::kReplayTargets);\n")
    set(file ${CMAKE_CURRENT_BINARY_DIR}/replay_batches/fuzz_replay${program}.cpp)
    file(CONFIGURE OUTPUT ${file} CONTENT "${content}")
    set(replay fuzz_replay${program})
    add_executable(${replay} ${file})
    cv_test_optimization(${replay})
    list(REMOVE_DUPLICATES deps)
    target_link_libraries(${replay} PRIVATE cv_options ${deps} cv_fuzz_replay_main)
    target_compile_definitions(${replay} PRIVATE CORVANE_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
    if(TARGET cv_replay_pch)
      target_compile_options(${replay} PRIVATE -fPIC)
      target_precompile_headers(${replay} REUSE_FROM cv_replay_pch)
    endif()
    if(CORVANE_TESTS)
      foreach(name IN LISTS members)
        add_test(NAME fuzz.${name} COMMAND ${replay} ${name} --seeds ${CMAKE_CURRENT_SOURCE_DIR}/${name})
        set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz)
        cv_tmp_fixture(fuzz.${name})
      endforeach()
    endif()
    math(EXPR program "${program} + 1")
  endwhile()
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

# Compiles Cap'n Proto schemas once into one library. Schemas import each other by
# their path from the source root ("/platform/com/schema/com.capnp"); the generated
# headers are included the same way ("platform/com/schema/com.capnp.h").
function(cv_capnp_library name)
  cmake_parse_arguments(C "" "" "SCHEMAS;DEPS" ${ARGN})
  set(CAPNPC_SRC_PREFIX ${CMAKE_SOURCE_DIR})
  set(CAPNPC_OUTPUT_DIR ${CMAKE_BINARY_DIR})
  set(CAPNPC_IMPORT_DIRS ${CMAKE_SOURCE_DIR})
  capnp_generate_cpp(sources headers ${C_SCHEMAS})
  add_library(${name} STATIC ${sources} ${headers})
  target_include_directories(${name} PUBLIC ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
  if(CORVANE_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # Under the sanitizers GCC 12 reports false array-bounds accesses at the generated Server
    # classes when kj::heap makes a class deriving from several of them (the redzones change
    # the object's layout as the optimiser sees it). Each generated header, as it is written,
    # is wrapped in a region that ignores that one warning; the project's own sources keep it.
    foreach(source header IN ZIP_LISTS sources headers)
      add_custom_command(OUTPUT ${source} APPEND
        COMMAND ${CMAKE_COMMAND} -DHEADER=${header} -P ${CMAKE_SOURCE_DIR}/cmake/capnp-array-bounds.cmake)
    endforeach()
  endif()
  target_link_libraries(${name} PUBLIC CapnProto::capnp-rpc ${C_DEPS})
  # The generated code takes no cv_options (its warnings are not ours), but the build's debug
  # information as the libraries have it: line tables only by default, not the build type's
  # full -g (the table schemas' object 2.8 MB instead of 7.7, 4.2 instead of 5.4 CPU-seconds).
  if(CORVANE_DEBUG_INFO)
    target_compile_options(${name} PRIVATE "$<$<CONFIG:RelWithDebInfo>:${CORVANE_DEBUG_INFO}>")
  endif()
  if(CORVANE_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${name} PUBLIC -include ${CMAKE_SOURCE_DIR}/cmake/capnp-clang-cxx20.h)
  endif()
endfunction()

# Precompiled headers of Cap'n Proto, kj and the schemas most suite sources include, for the test
# programs. A third of a cold build's compile time is in the test sources that reach Cap'n Proto
# (the tests of the PC servers, clients, panels and of the com lane), and each of them parsed
# kj's and Cap'n Proto's headers and the generated com.capnp.h (about 1 CPU-second a translation
# unit), most of them the 2 MB generated tables.capnp.h as well (another 0.9). A test program
# whose link closure holds the schema library of com.capnp (platform_com_schema) takes, in place
# of cv_test_pch, a header that adds these; one whose closure holds the suite's schemas
# (suite_schema) one that adds the suite's error and table schemas too. Which program takes which
# is known once every directory has made its targets and their links: cv_capnp_pch runs at the
# end of the top CMakeLists.txt.
# The libraries and programs (-O2) take the same headers, made for their flags, in place of
# cv_std_pch (cv_code_com_pch, cv_code_suite_pch), chosen the same way: 10-25 % of each of their
# compiles that reach Cap'n Proto (152 sources and batches, about 90 CPU-seconds a build).
# Two of GCC 12's warnings cannot stay on in them:
#   - GCC 12 does not carry a header's `#pragma GCC diagnostic` regions through a precompiled
#     header (GCC 13 does). kj's async-inl.h turns -Warray-bounds off around its helper that
#     finds where a continuation's code starts, for kj's async traces: kj::Promise::then() reads
#     the first word of its continuation (a lambda, often smaller than a word) in case its
#     operator() were virtual. -O2's value-range analysis reports that read at every then() once
#     the region is gone (about 490 reports, all at that one line of async-inl.h).
#   - The headers parsed from the precompiled form change GCC's inlining a little, and six of
#     the suite's servers' sources then meet the false uninitialised read in kj::ExceptionOr's
#     string (GCC's bug 107138), all of it in the installed headers, as the batches do (see
#     cv_batch_warnings).
# So the targets that take these headers compile without those two warnings (_CV_CODE_PCH_QUIET);
# every other target keeps them, and so do the sanitizer builds, which take no such header, and a
# build configured with CORVANE_CAPNP_PCH=OFF, for every source.
option(CORVANE_CAPNP_PCH "Precompile Cap'n Proto's, kj's and the schemas' headers for the libraries and programs" ON)
set(_CV_CODE_PCH_QUIET)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  set(_CV_CODE_PCH_QUIET -Wno-array-bounds -Wno-maybe-uninitialized)
endif()
set(CV_COM_PCH_HEADERS
    <kj/async.h> <kj/async-io.h> <kj/async-unix.h> <kj/debug.h> <kj/mutex.h> <kj/timer.h>
    <capnp/capability.h> <capnp/message.h> <capnp/schema.h> <platform/com/schema/com.capnp.h>)
set(CV_SUITE_PCH_HEADERS <suite/schema/errorinfo.capnp.h> <suite/schema/tables.capnp.h>)

# The targets a target links, directly or through the libraries it links (names of targets only).
function(_cv_link_closure target out)
  get_property(known GLOBAL PROPERTY CV_LINK_CLOSURE_${target} SET)
  if(known)
    get_property(closure GLOBAL PROPERTY CV_LINK_CLOSURE_${target})
    set(${out} ${closure} PARENT_SCOPE)
    return()
  endif()
  # Marked first, so that a cycle of static libraries ends.
  set_property(GLOBAL PROPERTY CV_LINK_CLOSURE_${target} "")
  set(closure)
  get_target_property(type ${target} TYPE)
  set(direct)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(linked ${target} LINK_LIBRARIES)
    if(linked)
      list(APPEND direct ${linked})
    endif()
  endif()
  get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
  if(interface)
    list(APPEND direct ${interface})
  endif()
  foreach(item IN LISTS direct)
    # $<LINK_ONLY:x> names x; the markers CMake adds for links made in other directories
    # (::@...) and other expressions name no target.
    if(item MATCHES "^\\$<LINK_ONLY:([^>$]+)>$")
      set(item ${CMAKE_MATCH_1})
    endif()
    if(item MATCHES "^::@" OR item MATCHES "\\$<" OR NOT TARGET ${item})
      continue()
    endif()
    get_target_property(aliased ${item} ALIASED_TARGET)
    if(aliased)
      set(item ${aliased})
    endif()
    list(APPEND closure ${item})
    _cv_link_closure(${item} sub)
    list(APPEND closure ${sub})
  endforeach()
  list(REMOVE_DUPLICATES closure)
  set_property(GLOBAL PROPERTY CV_LINK_CLOSURE_${target} "${closure}")
  set(${out} ${closure} PARENT_SCOPE)
endfunction()

# A precompiled header for the test programs: GoogleTest's, the standard and `headers`, made with
# the test programs' flags and `schema` (the library whose generated headers it holds).
function(_cv_test_pch name schema)
  add_executable(${name} ${CMAKE_SOURCE_DIR}/cmake/test_pch.cpp)
  target_link_libraries(${name} PRIVATE cv_options GTest::gtest GTest::gmock ${schema})
  cv_test_optimization(${name})
  target_compile_options(${name} PRIVATE -fPIC)
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <gmock/gmock.h> ${CV_STD_PCH_HEADERS} ${ARGN})
endfunction()

# A precompiled header for the libraries and programs: the standard and `headers`, made with their
# flags and `schema` (the library whose generated headers it holds).
function(_cv_code_pch name schema)
  add_library(${name} STATIC ${CMAKE_SOURCE_DIR}/cmake/std_pch.cpp)
  target_link_libraries(${name} PRIVATE cv_options ${schema})
  target_compile_options(${name} PRIVATE ${_CV_CODE_PCH_QUIET})
  target_precompile_headers(${name} PRIVATE ${CV_STD_PCH_HEADERS} ${ARGN})
endfunction()

# Gives each target of `targets` whose link closure holds the suite's or the com lane's schemas
# `suite_pch` or `com_pch` in place of its precompiled header, and the compile options that follow.
function(_cv_take_capnp_pch targets com_pch suite_pch)
  foreach(target IN LISTS targets)
    _cv_link_closure(${target} closure)
    if(suite_pch AND suite_schema IN_LIST closure)
      set(pch ${suite_pch})
    elseif(platform_com_schema IN_LIST closure)
      set(pch ${com_pch})
    else()
      continue()
    endif()
    set_property(TARGET ${target} PROPERTY PRECOMPILE_HEADERS_REUSE_FROM ${pch})
    add_dependencies(${target} ${pch})
    if(ARGN)
      target_compile_options(${target} PRIVATE ${ARGN})
    endif()
  endforeach()
endfunction()

function(cv_capnp_pch)
  if(NOT TARGET platform_com_schema)
    return()
  endif()
  set(suite_pch)
  get_property(code GLOBAL PROPERTY CV_PCH_CODE_TARGETS)
  if(code AND CORVANE_CAPNP_PCH AND TARGET cv_std_pch AND NOT CORVANE_SANITIZE AND NOT CORVANE_SANITIZE_THREAD)
    _cv_code_pch(cv_code_com_pch platform_com_schema ${CV_COM_PCH_HEADERS})
    if(TARGET suite_schema)
      _cv_code_pch(cv_code_suite_pch suite_schema ${CV_COM_PCH_HEADERS} ${CV_SUITE_PCH_HEADERS})
      set(suite_pch cv_code_suite_pch)
    endif()
    _cv_take_capnp_pch("${code}" cv_code_com_pch "${suite_pch}" ${_CV_CODE_PCH_QUIET})
  endif()

  get_property(tests GLOBAL PROPERTY CV_PCH_TEST_TARGETS)
  # Only where the test programs compile at -Og (the RelWithDebInfo build) or -O0 (Debug).
  if(NOT tests OR NOT TARGET cv_test_pch)
    return()
  endif()
  if(NOT (CMAKE_BUILD_TYPE STREQUAL "Debug" OR (CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo"
                                                 AND CORVANE_TEST_OPTIMIZE STREQUAL "-Og")))
    return()
  endif()
  _cv_test_pch(cv_test_com_pch platform_com_schema ${CV_COM_PCH_HEADERS})
  set(suite_pch)
  if(TARGET suite_schema)
    _cv_test_pch(cv_test_suite_pch suite_schema ${CV_COM_PCH_HEADERS} ${CV_SUITE_PCH_HEADERS})
    set(suite_pch cv_test_suite_pch)
  endif()
  _cv_take_capnp_pch("${tests}" cv_test_com_pch "${suite_pch}")
endfunction()
