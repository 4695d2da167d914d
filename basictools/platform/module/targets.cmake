# The exit handlers' order of a plug-in module (ExitHandlerOrder.cpp): objects and the link option
# for the module that links it.
add_library(kv_exit_handler_order OBJECT
    ${CMAKE_CURRENT_LIST_DIR}/ExitHandlerOrder.cpp)
target_link_libraries(kv_exit_handler_order PUBLIC basictools PRIVATE kv_warnings)
target_link_options(kv_exit_handler_order INTERFACE "LINKER:--wrap=__cxa_atexit")
