# Fuzzer of the multi-column browser's rule files (reorder, regroup and rename, unlisted
# content, random restriction) reshaping a fixed tree. It shares the tree checks of the tests,
# a header included by its path from the root.
kv_add_fuzzer(jucetalvesklib_mcb_rules_fuzz
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/MCBRulesFuzz.cpp
    LIBS jucetalvesklib
    CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus-mcb-rules)
