# Fuzzer of the preset archive reader (records, identity, additional files, side files).
kv_add_fuzzer(jucetalvesklib_archive_fuzz
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/PresetArchiveFuzz.cpp
    LIBS jucetalvesklib
    CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus-archive)
# Fuzzer of the tag and playlist file readers and the legacy concert description reader.
kv_add_fuzzer(jucetalvesklib_playlist_files_fuzz
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/PlaylistFilesFuzz.cpp
    LIBS jucetalvesklib
    CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus-playlist-files)
# Fuzzer of playlist archive extraction, seeded with a small playlist archive.
kv_add_fuzzer(jucetalvesklib_playlist_archive_fuzz
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/PlaylistArchiveFuzz.cpp
    LIBS jucetalvesklib
    CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus-playlist-archive)
