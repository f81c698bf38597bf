# Reruns a generator of tools/ (GENERATOR, relative to SOURCE_DIR) into WORK_DIR and fails when any
# file it writes differs from the committed one below SOURCE_DIR/source.
#   cmake -DPYTHON=python3 -DSOURCE_DIR=<checkout> -DWORK_DIR=<scratch>
#         -DGENERATOR=tools/parameter_tables/generate_parameter_tables.py -P CheckGeneratedTables.cmake
file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(
    COMMAND "${PYTHON}" "${SOURCE_DIR}/${GENERATOR}" "${WORK_DIR}"
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "The generator failed (${result})")
endif()

file(GLOB_RECURSE generated RELATIVE "${WORK_DIR}" "${WORK_DIR}/*")
if(NOT generated)
    message(FATAL_ERROR "The generator wrote nothing")
endif()
set(stale)
foreach(file IN LISTS generated)
    execute_process(
        COMMAND "${CMAKE_COMMAND}" -E compare_files "${WORK_DIR}/${file}" "${SOURCE_DIR}/source/${file}"
        RESULT_VARIABLE differs)
    if(NOT differs EQUAL 0)
        list(APPEND stale "source/${file}")
    endif()
endforeach()
if(stale)
    list(JOIN stale "\n  " stale_text)
    message(FATAL_ERROR "Out of date with its data (rerun ${GENERATOR} on source/):\n  ${stale_text}")
endif()
message(STATUS "The tables of ${GENERATOR} are current")
