# System libraries from Debian's packages (scripts/setup installs them).
find_package(Threads REQUIRED)
if(KV_ENGINE_ONLY)
    find_package(Boost 1.74 REQUIRED COMPONENTS filesystem)
else()
    find_package(Boost 1.74 REQUIRED COMPONENTS filesystem serialization)
endif()
find_package(PkgConfig REQUIRED)
find_path(RAPIDXML_INCLUDE_DIR rapidxml/rapidxml.hpp REQUIRED)
find_path(UTFCPP_INCLUDE_DIR utf8cpp/utf8.h REQUIRED)

add_library(kv_rapidxml INTERFACE)
target_include_directories(kv_rapidxml SYSTEM INTERFACE ${RAPIDXML_INCLUDE_DIR} ${UTFCPP_INCLUDE_DIR})

if(KV_BUILD_TESTS)
    find_package(GTest REQUIRED)
endif()
if(KV_BUILD_BENCH)
    find_package(benchmark REQUIRED)
endif()

# Only the plug-in framework and the editor use these.
if(NOT KV_ENGINE_ONLY)
    find_package(nlohmann_json 3 REQUIRED)
    pkg_check_modules(HUNSPELL REQUIRED IMPORTED_TARGET hunspell)
    find_package(Poco REQUIRED COMPONENTS Foundation Zip)
endif()
