# Static libraries of JUCE modules, each module compiled once, for the engine and the plug-in.
#
# JUCE's module targets are interface libraries: whoever links one compiles the module's sources
# and gets the folder of all modules on its include path. Here the sources go into one static
# library per layer, and the library passes on the modules' definitions, options and system
# libraries without the module targets themselves, so no module is compiled twice into a binary.
#
#   kinetara_add_juce_library(<target> MODULES <module>... [MODULES_DIR <dir>])
#
# With MODULES_DIR the library compiles its modules from <dir>, which gets a link to each of
# them (a copy where links cannot be made), and <dir> is the only JUCE include path it passes
# on: a consumer that includes any other module fails to compile.
function(kinetara_add_juce_library target)
    cmake_parse_arguments(ARG "" "MODULES_DIR" "MODULES" ${ARGN})
    add_library(${target} STATIC)
    get_property(module_names GLOBAL PROPERTY _juce_module_names)

    foreach(module IN LISTS ARG_MODULES)
        if(NOT module IN_LIST module_names)
            message(FATAL_ERROR "${module} is not a JUCE module")
        endif()
        get_target_property(base ${module} INTERFACE_JUCE_MODULE_PATH)
        get_target_property(sources ${module} INTERFACE_JUCE_MODULE_SOURCES)
        get_target_property(includes ${module} INTERFACE_INCLUDE_DIRECTORIES)

        if(ARG_MODULES_DIR)
            _kinetara_link_module("${base}/${module}" "${ARG_MODULES_DIR}/${module}")
            set(moved)
            foreach(source IN LISTS sources)
                file(RELATIVE_PATH relative "${base}" "${source}")
                list(APPEND moved "${ARG_MODULES_DIR}/${relative}")
            endforeach()
            set(sources ${moved})
            # Only what the module adds besides the folder of all modules.
            list(REMOVE_ITEM includes "${base}")
        endif()

        target_sources(${target} PRIVATE ${sources})
        if(includes)
            target_include_directories(${target} PUBLIC ${includes})
        endif()
        target_compile_definitions(${target} PUBLIC $<TARGET_PROPERTY:${module},INTERFACE_COMPILE_DEFINITIONS>)
        target_compile_options(${target} PUBLIC $<TARGET_PROPERTY:${module},INTERFACE_COMPILE_OPTIONS>)

        # System libraries and helper targets (SDK headers, pkg-config packages); the modules a
        # module depends on are listed by the caller, here or in a library linked to this one.
        get_target_property(links ${module} INTERFACE_LINK_LIBRARIES)
        foreach(link IN LISTS links)
            string(REGEX REPLACE "^juce::" "" name "${link}")
            if(link AND NOT name IN_LIST module_names)
                target_link_libraries(${target} PUBLIC ${link})
            endif()
        endforeach()
    endforeach()

    if(ARG_MODULES_DIR)
        target_include_directories(${target} PUBLIC "${ARG_MODULES_DIR}")
    endif()
    set_target_properties(${target} PROPERTIES
        VISIBILITY_INLINES_HIDDEN TRUE
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden)
endfunction()

# A symbolic link to a module folder, or a copy of it on file systems without links.
function(_kinetara_link_module original link)
    if(IS_SYMLINK "${link}")
        file(READ_SYMLINK "${link}" current)
        if(current STREQUAL original)
            return()
        endif()
    endif()
    file(REMOVE_RECURSE "${link}")
    get_filename_component(parent "${link}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    file(CREATE_LINK "${original}" "${link}" RESULT failed SYMBOLIC)
    if(failed)
        file(COPY "${original}" DESTINATION "${parent}")
    endif()
endfunction()
