# Helpers that give every project target the same flags.

# Flags for project code only (third-party headers are included as system headers).
function(sr_project_flags target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        # g++ 12 reports false -Wrestrict positives inside std::string concatenation (GCC bug 105651).
        target_compile_options(${target} PRIVATE -Wno-restrict)
    endif()
    target_compile_definitions(${target} PRIVATE GLM_FORCE_DEPTH_ZERO_TO_ONE=0)
    # g++ 12 needs sibling-call optimisation for deep symmetric transfer between coroutines.
    target_compile_options(${target} PRIVATE $<$<CONFIG:Debug>:-foptimize-sibling-calls>)
    if(SR_SANITIZE)
        target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer)
        target_link_options(${target} PRIVATE -fsanitize=address,undefined)
    endif()
    if(SR_FUZZ)
        # Coverage for libFuzzer in every project library; an undefined-behaviour report ends the
        # run as a finding instead of scrolling past.
        target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link,address,undefined
            -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
        target_link_options(${target} PRIVATE -fsanitize=address,undefined)
    endif()
endfunction()

# sr_module(<target> [FOLDERS <subfolders...>] [SOURCES <files...>] [EXCLUDE <files...>]
#           [DEPS <targets...>] [PRIVATE_DEPS <targets...>])
# One library per source folder: every .cpp in the folder (and its detail/ subfolder). With
# FOLDERS, the library is built from those subfolders of the current folder instead (a layer whose
# folders call each other both ways, like the game's). With SOURCES, from those files only (names
# relative to the folder); EXCLUDE leaves files out. A folder may hold two modules when one is a
# part that light programs link alone (framework/utils: its file codec).
#
# A module folder (or FOLDERS subfolder) whose sources include `register_types.cpp` has a register
# function that registers its component classes, data assets and asset loaders by name. It is
# named after the target (and subfolder) in the layer's namespace: engine_physics ->
# engine::RegisterEnginePhysicsTypes(), framework_ui ->
# TorvaneFramework::Runtime::RegisterFrameworkUiTypes(), game's runner folder ->
# ::RegisterGameRunnerTypes(). Every program calls engine::RegisterModuleTypes() once at start-up;
# the build writes that function for each program, calling the register functions of all the
# modules the program links, dependencies first (see sr_module_registration below).
function(sr_module target)
    cmake_parse_arguments(ARG "" "" "FOLDERS;SOURCES;EXCLUDE;DEPS;PRIVATE_DEPS" ${ARGN})
    if(ARG_SOURCES)
        list(TRANSFORM ARG_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE sources)
    elseif(ARG_FOLDERS)
        set(patterns "")
        foreach(folder IN LISTS ARG_FOLDERS)
            list(APPEND patterns ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/detail/*.cpp)
        endforeach()
        file(GLOB sources CONFIGURE_DEPENDS ${patterns})
    else()
        file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/detail/*.cpp)
    endif()
    foreach(excluded IN LISTS ARG_EXCLUDE)
        list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
    endforeach()
    if(sources)
        add_library(${target} STATIC ${sources})
        target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
        target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
        sr_project_flags(${target})
        if(SR_SANITIZE OR SR_FUZZ)
            target_link_options(${target} INTERFACE -fsanitize=address,undefined)
        endif()
    else()
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
        target_link_libraries(${target} INTERFACE ${ARG_DEPS})
    endif()
    set(functions "")
    if(${CMAKE_CURRENT_SOURCE_DIR}/register_types.cpp IN_LIST sources)
        sr_register_function(${target} ${target} function)
        list(APPEND functions ${function})
    endif()
    foreach(folder IN LISTS ARG_FOLDERS)
        if(${CMAKE_CURRENT_SOURCE_DIR}/${folder}/register_types.cpp IN_LIST sources)
            sr_register_function(${target} ${target}_${folder} function)
            list(APPEND functions ${function})
        endif()
    endforeach()
    set_property(TARGET ${target} PROPERTY SR_REGISTER_FUNCTIONS ${functions})
    set_property(TARGET ${target} PROPERTY SR_MODULE_DEPS ${ARG_DEPS} ${ARG_PRIVATE_DEPS})
endfunction()

# The qualified name of the register function `name` of `target` (its name, or its name and a
# subfolder's: game_runner).
function(sr_register_function target name out)
    string(REGEX MATCH "^[a-z]+" layer ${target})
    set(namespaces_engine "engine::")
    set(namespaces_framework "TorvaneFramework::Runtime::")
    set(namespaces_game "")
    if(NOT DEFINED namespaces_${layer})
        message(FATAL_ERROR "${target}: a module with register_types.cpp must be named engine*, framework* or game*")
    endif()
    string(REPLACE "_" ";" words ${name})
    set(camel "")
    foreach(word IN LISTS words)
        string(SUBSTRING ${word} 0 1 first)
        string(TOUPPER ${first} first)
        string(SUBSTRING ${word} 1 -1 rest)
        string(APPEND camel ${first}${rest})
    endforeach()
    set(${out} "${namespaces_${layer}}Register${camel}Types" PARENT_SCOPE)
endfunction()

# One step of sr_linked_modules: visits `module`'s dependencies, then appends it to the order.
function(sr_visit_module module)
    get_property(visited GLOBAL PROPERTY SR_VISITED)
    if(NOT TARGET ${module} OR module IN_LIST visited)
        return()
    endif()
    set_property(GLOBAL APPEND PROPERTY SR_VISITED ${module})
    get_target_property(deps ${module} SR_MODULE_DEPS)
    if(deps STREQUAL "deps-NOTFOUND")
        return() # not a project module (a third-party library)
    endif()
    foreach(dep IN LISTS deps)
        sr_visit_module(${dep})
    endforeach()
    set_property(GLOBAL APPEND PROPERTY SR_VISIT_ORDER ${module})
endfunction()

# The project modules that the targets after `out` link, directly or through others, each after
# the modules it depends on.
function(sr_linked_modules out)
    set_property(GLOBAL PROPERTY SR_VISITED "")
    set_property(GLOBAL PROPERTY SR_VISIT_ORDER "")
    foreach(module IN LISTS ARGN)
        sr_visit_module(${module})
    endforeach()
    get_property(order GLOBAL PROPERTY SR_VISIT_ORDER)
    set(${out} ${order} PARENT_SCOPE)
endfunction()

# Writes and adds to `target` the definition of engine::RegisterModuleTypes() for the modules in
# `deps` and everything they link.
function(sr_module_registration target)
    sr_linked_modules(modules ${ARGN})
    set(declarations "")
    set(calls "")
    set(functions "")
    foreach(module IN LISTS modules)
        get_target_property(own ${module} SR_REGISTER_FUNCTIONS)
        if(own)
            list(APPEND functions ${own})
        endif()
    endforeach()
    foreach(function IN LISTS functions)
        string(REGEX MATCH "^(.*)::([A-Za-z0-9]+)$" qualified ${function})
        if(qualified)
            set(namespace ${CMAKE_MATCH_1})
            set(name ${CMAKE_MATCH_2})
            string(APPEND declarations "namespace ${namespace} {\nvoid ${name}();\n}\n")
        else()
            string(APPEND declarations "void ${function}();\n")
        endif()
        string(APPEND calls "    ::${function}();\n")
    endforeach()
    set(file ${CMAKE_CURRENT_BINARY_DIR}/${target}_module_types.cpp)
    file(CONFIGURE OUTPUT ${file} CONTENT "// Written by the build: the register functions of the modules ${target} links.\n\
${declarations}\nnamespace engine {\nvoid RegisterModuleTypes() {\n${calls}}\n} // namespace engine\n")
    target_sources(${target} PRIVATE ${file})
endfunction()

# A program records only the shared libraries it uses. Debian's gcc does this by default but not
# with sanitizers, and clang not at all; saying it keeps the programs' dependencies alike in every
# preset (shape-save needs no SDL, Bullet or GL, and a test checks it).
function(sr_link_only_what_is_used target)
    target_link_options(${target} PRIVATE -Wl,--as-needed)
endfunction()

# sr_executable(<target> SOURCES <files...> DEPS <targets...>)
function(sr_executable target)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE ${ARG_DEPS})
    sr_project_flags(${target})
    sr_link_only_what_is_used(${target})
    sr_module_registration(${target} ${ARG_DEPS})
endfunction()

# The environment every test runs in: no display, no sound card, a bounded software rasteriser.
set(SR_TEST_ENVIRONMENT
    SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LP_NUM_THREADS=2
    SHAPE_RUNNER_ASSETS=${PROJECT_SOURCE_DIR}/assets)

# sr_test(<target> SOURCES <files...> DEPS <targets...>)
# A GoogleTest executable whose cases CTest lists one by one.
function(sr_test target)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    # The test main registers the linked modules' types before the first test, as programs do.
    add_executable(${target} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/test_main.cpp)
    target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock)
    sr_project_flags(${target})
    sr_module_registration(${target} ${ARG_DEPS})
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "${SR_TEST_ENVIRONMENT}" TIMEOUT 120)
endfunction()

# sr_fuzz_target(<target> SOURCES <files...> DEPS <targets...>)
# A libFuzzer program (libFuzzer supplies main), built only when SR_FUZZ is on (the fuzz preset).
function(sr_fuzz_target target)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    sr_executable(${target} SOURCES ${ARG_SOURCES} DEPS ${ARG_DEPS})
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
endfunction()
