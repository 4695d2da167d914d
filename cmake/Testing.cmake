include(GoogleTest)

# kv_add_gtest(<name> SOURCES <files...> LIBS <targets...>)
# One test executable per library; cases are registered with CTest one by one.
function(kv_add_gtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ENV" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} kv_testsupport_main kv_warnings)
    set(_env "TALVESK_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR}" ${ARG_ENV})
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "${_env}" TIMEOUT 600)
endfunction()
