# Helpers that give every project target the same flags.

# Flags for project code only (third-party headers are included as system headers).
function(sr_project_flags target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
    # g++ 12 reports false -Wrestrict positives inside std::string concatenation (GCC bug 105651).
    target_compile_options(${target} PRIVATE -Wno-restrict)
    target_compile_definitions(${target} PRIVATE GLM_FORCE_DEPTH_ZERO_TO_ONE=0)
    # g++ 12 needs sibling-call optimisation for deep symmetric transfer between coroutines.
    target_compile_options(${target} PRIVATE $<$<CONFIG:Debug>:-foptimize-sibling-calls>)
    if(SR_SANITIZE)
        target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer)
        target_link_options(${target} PRIVATE -fsanitize=address,undefined)
    endif()
endfunction()

# sr_module(<target> [FOLDERS <subfolders...>] [DEPS <targets...>] [PRIVATE_DEPS <targets...>])
# One library per source folder: every .cpp in the folder (and its detail/ subfolder). With
# FOLDERS, the library is built from those subfolders of the current folder instead (a layer whose
# folders call each other both ways, like the game's).
function(sr_module target)
    cmake_parse_arguments(ARG "" "" "FOLDERS;DEPS;PRIVATE_DEPS" ${ARGN})
    if(ARG_FOLDERS)
        set(patterns "")
        foreach(folder IN LISTS ARG_FOLDERS)
            list(APPEND patterns ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/detail/*.cpp)
        endforeach()
        file(GLOB sources CONFIGURE_DEPENDS ${patterns})
    else()
        file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/detail/*.cpp)
    endif()
    if(sources)
        # The archive is linked whole: component classes register themselves by name from static
        # initialisers that nothing else references, and a plain archive link would drop them.
        add_library(${target}_objects STATIC ${sources})
        target_include_directories(${target}_objects PUBLIC ${PROJECT_SOURCE_DIR})
        target_link_libraries(${target}_objects PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
        sr_project_flags(${target}_objects)
        add_library(${target} INTERFACE)
        target_link_libraries(${target} INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${target}_objects>" ${ARG_DEPS})
        target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
        if(SR_SANITIZE)
            target_link_options(${target} INTERFACE -fsanitize=address,undefined)
        endif()
    else()
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
        target_link_libraries(${target} INTERFACE ${ARG_DEPS})
    endif()
endfunction()

# sr_executable(<target> SOURCES <files...> DEPS <targets...>)
function(sr_executable target)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE ${ARG_DEPS})
    sr_project_flags(${target})
endfunction()

# The environment every test runs in: no display, no sound card, a bounded software rasteriser.
set(SR_TEST_ENVIRONMENT
    SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LP_NUM_THREADS=2
    SHAPE_RUNNER_ASSETS=${PROJECT_SOURCE_DIR}/assets)

# sr_test(<target> SOURCES <files...> DEPS <targets...>)
# A GoogleTest executable whose cases CTest lists one by one.
function(sr_test target)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
    sr_project_flags(${target})
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "${SR_TEST_ENVIRONMENT}" TIMEOUT 120)
endfunction()
