# Fuzzer of the file-system browser's user folder list (the JSON reader and the rule that a
# list that does not parse is never overwritten).
kv_add_fuzzer(jucetalvesklib_mcb_user_folders_fuzz
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/MCBUserFoldersFuzz.cpp
    LIBS jucetalvesklib
    CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus-mcb-user-folders)
