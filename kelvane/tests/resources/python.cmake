# The interpreter for the resource generators and their tests: one that imports Debian's
# python3-pil and python3-fonttools (scripts/setup installs them for the system's python3,
# which need not be the first python3 on the PATH). Without one, the tests run anyway and fail
# naming the missing package.
include_guard(GLOBAL)
find_package(Python3 COMPONENTS Interpreter QUIET)
set(KV_RESOURCES_PYTHON "")
foreach(_kv_candidate ${Python3_EXECUTABLE} /usr/bin/python3)
    if(EXISTS "${_kv_candidate}")
        execute_process(COMMAND ${_kv_candidate} -c "import PIL, fontTools"
            RESULT_VARIABLE _kv_python_result OUTPUT_QUIET ERROR_QUIET)
        if(_kv_python_result EQUAL 0)
            set(KV_RESOURCES_PYTHON ${_kv_candidate})
            break()
        endif()
    endif()
endforeach()
if(NOT KV_RESOURCES_PYTHON)
    if(Python3_Interpreter_FOUND)
        set(KV_RESOURCES_PYTHON ${Python3_EXECUTABLE})
    elseif(EXISTS /usr/bin/python3)
        set(KV_RESOURCES_PYTHON /usr/bin/python3)
    endif()
    message(WARNING "No python3 imports PIL and fontTools: run scripts/setup "
                    "(python3-pil, python3-fonttools)")
endif()
