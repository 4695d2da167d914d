# The editor's description under kelvane/resources is generated from the section modules of
# scripts/gen/kelvane_gui: it must match what the generator writes today. The generator's tests
# and every section module's tests run with warnings as errors; a new test_*.py is picked up
# without editing this file.
if(KV_BUILD_TESTS)
    find_package(Python3 COMPONENTS Interpreter QUIET)
    if(Python3_Interpreter_FOUND)
        add_test(NAME KelvaneGuiGeneratedUpToDate
            COMMAND ${Python3_EXECUTABLE}
                ${PROJECT_SOURCE_DIR}/scripts/gen/generate_kelvane_gui.py --check)
        file(GLOB _kv_gui_py_tests CONFIGURE_DEPENDS
            ${PROJECT_SOURCE_DIR}/scripts/gen/test_generate_kelvane_gui.py
            ${PROJECT_SOURCE_DIR}/scripts/gen/kelvane_gui/test_*.py)
        list(SORT _kv_gui_py_tests)
        foreach(_kv_gui_test ${_kv_gui_py_tests})
            get_filename_component(_kv_gui_stem ${_kv_gui_test} NAME_WE)
            add_test(NAME KelvaneGuiPy_${_kv_gui_stem}
                COMMAND ${Python3_EXECUTABLE} -W error ${_kv_gui_test})
        endforeach()
        # The widget editor's window and catalogue templates, generated from the same styles.
        add_test(NAME KelvaneWidgetEditorGeneratedUpToDate
            COMMAND ${Python3_EXECUTABLE}
                ${PROJECT_SOURCE_DIR}/scripts/gen/generate_widget_editor.py --check)
        add_test(NAME KelvaneGuiPy_test_generate_widget_editor
            COMMAND ${Python3_EXECUTABLE} -W error
                ${PROJECT_SOURCE_DIR}/scripts/gen/test_generate_widget_editor.py)
    endif()
endif()
