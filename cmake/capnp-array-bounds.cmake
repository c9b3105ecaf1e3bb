# Wraps a generated Cap'n Proto header (-DHEADER=...) in a diagnostic region that ignores
# GCC's -Warray-bounds, which reports false accesses at the generated Server classes under the
# sanitizers (see cv_capnp_library). A header already wrapped is left as it is.
file(READ "${HEADER}" content)
string(FIND "${content}" "corvane: array-bounds region" wrapped)
if(wrapped EQUAL -1)
  file(WRITE "${HEADER}" "// corvane: array-bounds region (cmake/capnp-array-bounds.cmake)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored \"-Warray-bounds\"
${content}
#pragma GCC diagnostic pop
")
endif()
