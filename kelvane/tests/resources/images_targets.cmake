# The editor's images under kelvane/resources/images are drawn by a script: they must match
# what it draws today, and the script itself is tested.
if(KV_BUILD_TESTS)
    include(${CMAKE_CURRENT_LIST_DIR}/python.cmake)
    if(KV_RESOURCES_PYTHON)
        add_test(NAME KelvaneImagesGeneratedUpToDate
            COMMAND ${KV_RESOURCES_PYTHON}
                ${PROJECT_SOURCE_DIR}/scripts/gen/generate_kelvane_images.py --check)
        add_test(NAME KelvaneImagesGeneratorTest
            COMMAND ${KV_RESOURCES_PYTHON} -W error
                ${PROJECT_SOURCE_DIR}/scripts/gen/test_generate_kelvane_images.py)
    endif()
endif()
