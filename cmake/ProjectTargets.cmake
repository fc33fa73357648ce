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
        # Undefined behaviour ends the program, so that it fails the test instead of scrolling past.
        target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-sanitize-recover=undefined
            -fno-omit-frame-pointer)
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
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    if(ARG_SOURCES)
        set(own_folders "")
        set(own_files ${sources})
    elseif(ARG_FOLDERS)
        list(TRANSFORM ARG_FOLDERS PREPEND ${folder}/ OUTPUT_VARIABLE own_folders)
        set(own_files "")
    else()
        set(own_folders ${folder})
        set(own_files "")
    endif()
    sr_module_include_root(${target} "${own_folders}" "${own_files}" root)
    if(sources)
        add_library(${target} STATIC ${sources})
        target_include_directories(${target} PUBLIC ${root})
        target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
        sr_project_flags(${target})
        if(SR_SANITIZE OR SR_FUZZ)
            target_link_options(${target} INTERFACE -fsanitize=address,undefined)
        endif()
    else()
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE ${root})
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
    # For the layer check: the module's files (its folders, or the files it lists) and its deps.
    sr_record_layer_target(${target} module "${own_folders}" "${own_files}" "${ARG_DEPS}" "${ARG_PRIVATE_DEPS}")
endfunction()

# A module's include folder, <build>/include/<target>, holds links to its own folders (or its own
# files, and the headers beside its sources) under their paths in the source tree, so that
# `#include "engine/core/world.h"` works in the module and in whatever links it, and nowhere else:
# a target's include path holds its own folder and those of the modules it depends on (CMake
# passes a module's include folder on to whatever links it), so an include of a module that is
# not a dependency does not compile. Programs (the game, tools, tests and benchmarks) see the
# whole source tree, for their own helper headers; the layer check covers them.
function(sr_module_include_root target folders files out)
    set(root ${CMAKE_BINARY_DIR}/include/${target})
    file(REMOVE_RECURSE ${root}) # links only: the sources they point at stay
    set(links ${folders})
    foreach(file IN LISTS files)
        file(RELATIVE_PATH file ${PROJECT_SOURCE_DIR} ${file})
        list(APPEND links ${file})
        string(REGEX REPLACE "\\.cpp$" ".h" header ${file})
        if(NOT header STREQUAL file AND EXISTS ${PROJECT_SOURCE_DIR}/${header})
            list(APPEND links ${header})
        endif()
    endforeach()
    foreach(link IN LISTS links)
        get_filename_component(parent ${root}/${link} DIRECTORY)
        file(MAKE_DIRECTORY ${parent})
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${link} ${root}/${link} SYMBOLIC)
    endforeach()
    set(${out} ${root} PARENT_SCOPE)
endfunction()

# Records a target for the layer check (tests/support/check_layers.cmake): its kind (module or
# program), the folders whose files are its own (with their subfolders, unless a nested folder
# belongs to another module), the files it lists (a header beside a listed .cpp of the same name
# is its too), and its public and private dependencies.
function(sr_record_layer_target target kind folders files public private)
    set(relative "")
    foreach(file IN LISTS files)
        if(IS_ABSOLUTE ${file})
            file(RELATIVE_PATH file ${PROJECT_SOURCE_DIR} ${file})
        else()
            file(RELATIVE_PATH file ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/${file})
        endif()
        list(APPEND relative ${file})
    endforeach()
    set_property(GLOBAL APPEND PROPERTY SR_LAYER_TARGETS ${target})
    set_property(TARGET ${target} PROPERTY SR_LAYER_KIND ${kind})
    set_property(TARGET ${target} PROPERTY SR_LAYER_FOLDERS ${folders})
    set_property(TARGET ${target} PROPERTY SR_LAYER_FILES ${relative})
    set_property(TARGET ${target} PROPERTY SR_LAYER_PUBLIC_DEPS ${public})
    set_property(TARGET ${target} PROPERTY SR_LAYER_PRIVATE_DEPS ${private})
endfunction()

# The project targets `target` may include headers of: its dependencies and, through them, their
# public dependencies (what the build gives it).
function(sr_layer_reach target out)
    get_target_property(public ${target} SR_LAYER_PUBLIC_DEPS)
    get_target_property(private ${target} SR_LAYER_PRIVATE_DEPS)
    set(reach "")
    set(queue ${public} ${private})
    # An unset property reads as "...-NOTFOUND", which would also make the whole list false.
    list(FILTER queue EXCLUDE REGEX "-NOTFOUND$")
    while(queue)
        list(POP_FRONT queue dep)
        if(NOT TARGET ${dep} OR dep IN_LIST reach)
            continue()
        endif()
        get_target_property(kind ${dep} SR_LAYER_KIND)
        if(NOT kind)
            continue() # a third-party library
        endif()
        list(APPEND reach ${dep})
        get_target_property(more ${dep} SR_LAYER_PUBLIC_DEPS)
        list(FILTER more EXCLUDE REGEX "-NOTFOUND$")
        list(APPEND queue ${more})
    endwhile()
    set(${out} ${reach} PARENT_SCOPE)
endfunction()

# Writes the layer table that tests/support/check_layers.cmake reads: one line per target,
# "target|kind|folders|files|reach" with comma-separated lists. Called once every target exists.
function(sr_write_layer_table file)
    get_property(targets GLOBAL PROPERTY SR_LAYER_TARGETS)
    set(lines "")
    foreach(target IN LISTS targets)
        get_target_property(kind ${target} SR_LAYER_KIND)
        get_target_property(folders ${target} SR_LAYER_FOLDERS)
        get_target_property(files ${target} SR_LAYER_FILES)
        sr_layer_reach(${target} reach)
        foreach(name IN ITEMS folders files reach)
            if(NOT ${name})
                set(${name} "")
            endif()
            string(REPLACE ";" "," ${name} "${${name}}")
        endforeach()
        string(APPEND lines "${target}|${kind}|${folders}|${files}|${reach}\n")
    endforeach()
    file(CONFIGURE OUTPUT ${file} CONTENT "${lines}")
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
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PRIVATE ${ARG_DEPS})
    sr_project_flags(${target})
    sr_link_only_what_is_used(${target})
    sr_module_registration(${target} ${ARG_DEPS})
    sr_record_layer_target(${target} program "" "${ARG_SOURCES}" "" "${ARG_DEPS}")
endfunction()

# The environment every test runs in: no display, no sound card, a bounded software rasteriser.
set(SR_TEST_ENVIRONMENT
    SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LP_NUM_THREADS=2
    SHAPE_RUNNER_ASSETS=${PROJECT_SOURCE_DIR}/assets)
if(SR_SANITIZE)
    # Leaks inside third-party libraries that they never free (tests/support/lsan.supp says which).
    list(APPEND SR_TEST_ENVIRONMENT LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support/lsan.supp)
endif()

# sr_test(<target> SOURCES <files...> DEPS <targets...>)
# A GoogleTest executable whose cases CTest lists one by one.
function(sr_test target)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    # The test main registers the linked modules' types before the first test, as programs do.
    add_executable(${target} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/test_main.cpp)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock)
    sr_project_flags(${target})
    sr_module_registration(${target} ${ARG_DEPS})
    sr_record_layer_target(${target} program "" "${ARG_SOURCES}" "" "${ARG_DEPS}")
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
    # The environment is set by a script that CTest reads after the discovered tests: through
    # gtest_discover_tests' PROPERTIES each variable of the list became a value of its own, and only
    # the first one reached the tests.
    set(environment_script ${CMAKE_CURRENT_BINARY_DIR}/${target}_environment.cmake)
    file(CONFIGURE OUTPUT ${environment_script} CONTENT "if(${target}_TESTS)
    set_tests_properties(\${${target}_TESTS} PROPERTIES ENVIRONMENT \"${SR_TEST_ENVIRONMENT}\")
endif()
" @ONLY)
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${environment_script})
endfunction()

# sr_fuzz_target(<target> SOURCES <files...> DEPS <targets...>)
# A libFuzzer program (libFuzzer supplies main), built only when SR_FUZZ is on (the fuzz preset).
function(sr_fuzz_target target)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    sr_executable(${target} SOURCES ${ARG_SOURCES} DEPS ${ARG_DEPS})
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
endfunction()
