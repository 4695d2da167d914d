# Fuzzers of the two XML files the preset database's population imports: "descriptions.xml"
# (the filter columns' descriptions) and "presets.featured.xml" (the featured order), each read
# into a real database, seeded with well-formed files and their faults.
kv_add_fuzzer(jucetalvesklib_descriptions_fuzz
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/PresetDescriptionsFuzz.cpp
    LIBS jucetalvesklib
    CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus-descriptions)
kv_add_fuzzer(jucetalvesklib_featured_fuzz
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/PresetFeaturedFuzz.cpp
    LIBS jucetalvesklib
    CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus-featured)
# The system's SQLite is bound through a header of the test support, so the fuzz build (without
# the test-support library) has it too.
if(TARGET jucetalvesklib_descriptions_fuzz)
    target_include_directories(jucetalvesklib_descriptions_fuzz PRIVATE ${PROJECT_SOURCE_DIR})
    target_include_directories(jucetalvesklib_featured_fuzz PRIVATE ${PROJECT_SOURCE_DIR})
endif()
