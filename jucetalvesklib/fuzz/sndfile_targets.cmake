# Fuzzers of the sound-file binding over the real libsndfile and of the user sample-folder list.
kv_add_fuzzer(jucetalvesklib_sndfile_fuzz
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/SndfileFuzz.cpp
    LIBS jucetalvesklib
    CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus-sndfile)
kv_add_fuzzer(jucetalvesklib_sample_folders_fuzz
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/SampleFoldersFuzz.cpp
    LIBS jucetalvesklib
    CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus-sample-folders)
