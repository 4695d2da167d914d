# Fuzzers of the remote control: the message framing and header parser of both ends, and the
# console's command lines with the MIDI hex parser.
kv_add_fuzzer(wrapperlib_ipc_message_fuzz
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/IPCMessageFuzz.cpp
    LIBS wrapperlib
    CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus-ipc-message)
kv_add_fuzzer(wrapperlib_console_fuzz
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ConsoleFuzz.cpp
    LIBS wrapperlib
    CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus-console)
