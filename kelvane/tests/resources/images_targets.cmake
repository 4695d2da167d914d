# The editor's images under kelvane/resources/images and its icon font
# kelvane/resources/fonts/Talvesk.ttf are made by scripts: they must match what the scripts make
# today, and the scripts themselves are tested.
if(KV_BUILD_TESTS)
    include(${CMAKE_CURRENT_LIST_DIR}/python.cmake)
    if(KV_RESOURCES_PYTHON)
        add_test(NAME KelvaneImagesGeneratedUpToDate
            COMMAND ${KV_RESOURCES_PYTHON}
                ${PROJECT_SOURCE_DIR}/scripts/gen/generate_kelvane_images.py --check)
        add_test(NAME KelvaneImagesGeneratorTest
            COMMAND ${KV_RESOURCES_PYTHON} -W error
                ${PROJECT_SOURCE_DIR}/scripts/gen/test_generate_kelvane_images.py)
        add_test(NAME KelvaneIconFontGeneratedUpToDate
            COMMAND ${KV_RESOURCES_PYTHON}
                ${PROJECT_SOURCE_DIR}/scripts/gen/generate_kelvane_icon_font.py --check)
        add_test(NAME KelvaneIconFontGeneratorTest
            COMMAND ${KV_RESOURCES_PYTHON} -W error
                ${PROJECT_SOURCE_DIR}/scripts/gen/test_generate_kelvane_icon_font.py)
    endif()
endif()
