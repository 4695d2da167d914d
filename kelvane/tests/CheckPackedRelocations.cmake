# cmake -DLIBRARY=<shared object> -P CheckPackedRelocations.cmake
# Fails unless LIBRARY keeps its relative relocations packed (a RELR table): unpacked, the
# bundle's relocation records alone make about 4 MiB resident in every host that loads it.
find_program(READELF readelf REQUIRED)
execute_process(COMMAND ${READELF} --dynamic --wide ${LIBRARY}
    OUTPUT_VARIABLE _out RESULT_VARIABLE _rc ERROR_VARIABLE _err)
if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "readelf failed on ${LIBRARY}: ${_err}")
endif()
if(NOT _out MATCHES "\\(RELR\\)")
    message(FATAL_ERROR "${LIBRARY} has no packed relative relocations (no RELR entry)")
endif()
message(STATUS "${LIBRARY} packs its relative relocations")
