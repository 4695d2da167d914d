# Fuzzers of the sound designers' tools files: the comments file the comments import reads into a
# presets root, and the parameter filter report written for any parameter name.
kv_add_fuzzer(jucetalvesklib_comments_import_fuzz
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/CommentsImportFuzz.cpp
    LIBS jucetalvesklib
    CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus-comments-import)
kv_add_fuzzer(jucetalvesklib_filter_report_fuzz
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/FilterReportFuzz.cpp
    LIBS jucetalvesklib
    CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus-filter-report)
