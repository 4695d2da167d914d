# Fuzzer of the sound store's catalogue file reader feeding the catalogue synchronisation of a
# real preset database.
kv_add_fuzzer(jucetalvesklib_store_catalogue_fuzz
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/StoreCatalogueFuzz.cpp
    LIBS jucetalvesklib
    CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus-store-catalogue)
if(TARGET jucetalvesklib_store_catalogue_fuzz)
    target_include_directories(jucetalvesklib_store_catalogue_fuzz PRIVATE ${PROJECT_SOURCE_DIR})
endif()
