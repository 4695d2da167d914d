# Fuzzers of the XML helpers (parsing and every attribute reader) and of the expression evaluator.
kv_add_fuzzer(basictools_xml_fuzz
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/XmlFuzz.cpp
    LIBS basictools
    CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus-xml)
kv_add_fuzzer(basictools_expression_fuzz
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ExpressionFuzz.cpp
    LIBS basictools
    CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus-expression)
