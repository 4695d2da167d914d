# Fuzzer of the instrument description reader: a mutated description and the one file it may
# include. Run the libFuzzer build with bounded memory, for instance
#   wrapperlib_description_fuzz -rss_limit_mb=2048 -malloc_limit_mb=1024 -timeout=10 corpus/
kv_add_fuzzer(wrapperlib_description_fuzz
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/DescriptionFuzz.cpp
    LIBS wrapperlib
    CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus-description)
