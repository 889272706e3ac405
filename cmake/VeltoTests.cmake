# The test executables: one per test folder, its sources compiled in batches, one shared main.

# The settings every test executable shares with the tests' precompiled header. The compiler uses the
# header only when the macros it tests are defined alike, so every test links the Qt modules whose
# macros the test library looks at (QTEST_MAIN then starts a QApplication everywhere).
function(velto_test_shared_settings target)
    velto_target_defaults(${target})
    target_link_libraries(${target} PRIVATE Qt6::Test Qt6::Widgets Qt6::Network Qt6::Quick QCoro6::Core)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tools ${PROJECT_SOURCE_DIR}/tests/support)
    target_compile_definitions(${target} PRIVATE
        VELTO_TEST_SUPPORT_DIR="${PROJECT_SOURCE_DIR}/tests/support"
        VELTO_BUILD_DIR="${PROJECT_BINARY_DIR}")
    # Qt's test library defines these per folder, only for QFINDTESTDATA, which no test uses; glib's
    # flags bring -pthread (_REENTRANT) to some tests only.
    target_compile_options(${target} PRIVATE -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR -pthread)
    target_link_options(${target} PRIVATE -pthread)
    # The precompiled header brings the registry that turns QTEST_MAIN into a registration; without it
    # every test source reads the registry first.
    if(NOT VELTO_TEST_PCH)
        target_compile_options(${target} PRIVATE -include ${PROJECT_SOURCE_DIR}/tests/support/TestRegistry.h)
    endif()
endfunction()

# Every test executable parsed QtTest, Qt Quick and QCoro on its own: most of a test's compile time.
# They now load one precompiled copy. Turn it off to check that each test includes what it uses.
option(VELTO_TEST_PCH "Precompile the headers every test parses once, for all tests" ON)

# About 300 test executables each paid an autogen step, a moc source, a link and a compile of its own.
# Turn it off to build each test alone (one executable per test, run the same way).
option(VELTO_TEST_GROUPS "Link the tests of each test folder into one executable" ON)
# Test folders whose subfolders make a group each: one group for all of them would be too big.
set(VELTO_TEST_SPLIT_FOLDERS app)

# velto_add_test_support()
# The main every test shares and the target whose precompiled header the tests reuse; call it before
# the first velto_add_test.
function(velto_add_test_support)
    add_library(velto_test_main OBJECT ${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp
        ${PROJECT_SOURCE_DIR}/tests/support/TestRegistry.h)
    set_target_properties(velto_test_main PROPERTIES AUTOMOC OFF)
    velto_test_shared_settings(velto_test_main)
    # Every grouped placeholder compiles this empty source when built by its name (see velto_add_test).
    file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/tests/velto_test_placeholder.cpp
        CONTENT "// Stands for a test that is linked into its folder's executable.\n")
    if(NOT VELTO_TEST_PCH)
        return()
    endif()
    # CMake builds the header only for a target with a source that uses it.
    file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/velto_test_pch.cpp
        CONTENT "// Builds the precompiled header of the tests.\n")
    add_library(velto_test_pch OBJECT ${CMAKE_CURRENT_BINARY_DIR}/velto_test_pch.cpp)
    set_target_properties(velto_test_pch PROPERTIES AUTOMOC OFF)
    velto_test_shared_settings(velto_test_pch)
    target_precompile_headers(velto_test_pch PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/TestPrecompiledHeaders.h)
endfunction()

# velto_test_use_precompiled_headers(<target>)
function(velto_test_use_precompiled_headers target)
    if(TARGET velto_test_pch)
        target_precompile_headers(${target} REUSE_FROM velto_test_pch)
    endif()
endfunction()

# velto_add_test_executable(<target> <sources>...)
# One test alone in its executable, as every test was before the groups.
function(velto_add_test_executable target)
    add_executable(${target} ${ARGN})
    velto_test_shared_settings(${target})
    velto_test_use_precompiled_headers(${target})
    if(TARGET velto_test_pch)
        # A test's moc file is nearly always empty (tests include their moc output): loading the
        # header would cost it more than it saves.
        set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
            PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
endfunction()

# velto_test_group_of(<variable> <folder>)
# The group of a test folder: its first folder under tests/, or the first two for a split folder or
# a feature's views (the view tests of a feature make a group apart from its service tests).
function(velto_test_group_of variable folder)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR}/tests ${folder})
    string(REPLACE "/" ";" parts "${relative}")
    list(GET parts 0 group)
    list(LENGTH parts depth)
    if(depth GREATER 1)
        list(GET parts 1 subfolder)
        if(group IN_LIST VELTO_TEST_SPLIT_FOLDERS OR subfolder STREQUAL "views")
            string(APPEND group _${subfolder})
        endif()
    endif()
    set(${variable} ${group} PARENT_SCOPE)
endfunction()

# velto_add_test(<name> SOURCES ... [LIBS ...])
# A Qt Test class run by CTest offscreen, as test <name>, from the source <name>.cpp. Grouped, <name>
# is a placeholder target: the usual target_* calls on it reach the folder's executable, and building
# it builds that executable. A test with its own main keeps an executable of its own.
function(velto_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    set(sources)
    set(own_main OFF)
    foreach(source IN LISTS ARG_SOURCES)
        get_filename_component(source ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
        list(APPEND sources ${source})
        if(source MATCHES "\\.cpp$")
            file(STRINGS ${source} main_lines REGEX "^int main\\(")
            if(main_lines)
                set(own_main ON)
            endif()
        endif()
    endforeach()
    if(own_main)
        velto_add_test_executable(${name} ${sources})
        target_link_libraries(${name} PRIVATE ${ARG_LIBS})
        set(command ${name})
    elseif(NOT sources MATCHES "/${name}\\.cpp(;|$)")
        message(FATAL_ERROR "Test ${name}: its test class must be in ${name}.cpp, the name it runs under")
    elseif(NOT VELTO_TEST_GROUPS)
        velto_add_test_executable(${name} ${sources})
        target_link_libraries(${name} PRIVATE velto_test_main ${ARG_LIBS})
        set(command ${name})
    else()
        velto_test_group_of(group ${CMAKE_CURRENT_SOURCE_DIR})
        add_library(${name} OBJECT EXCLUDE_FROM_ALL ${PROJECT_BINARY_DIR}/tests/velto_test_placeholder.cpp)
        set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF
            VELTO_TEST_GROUP ${group} VELTO_TEST_SOURCES "${sources}")
        target_link_libraries(${name} PRIVATE ${ARG_LIBS})
        set_property(GLOBAL APPEND PROPERTY VELTO_TEST_GROUP_${group} ${name})
        get_property(groups GLOBAL PROPERTY VELTO_TEST_GROUPS)
        if(NOT group IN_LIST groups)
            set_property(GLOBAL APPEND PROPERTY VELTO_TEST_GROUPS ${group})
        endif()
        set(command $<TARGET_FILE:tst_group_${group}> --velto-test ${name})
    endif()
    add_test(NAME ${name} COMMAND ${command})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software;QT_LOGGING_RULES=*.debug=false;XDG_STATE_HOME=${PROJECT_BINARY_DIR}/test-state")
endfunction()

# velto_test_command(<variable> <name>)
# The command that runs test <name>, for another add_test of the same test (a second platform).
function(velto_test_command variable name)
    get_target_property(group ${name} VELTO_TEST_GROUP)
    if(group)
        set(${variable} $<TARGET_FILE:tst_group_${group}> --velto-test ${name} PARENT_SCOPE)
    else()
        set(${variable} $<TARGET_FILE:${name}> PARENT_SCOPE)
    endif()
endfunction()

# velto_test_compile_alone(<name>)
# Keeps a grouped test's sources out of the batches: for a test whose macros change the headers it
# includes, or one too big to share a batch.
function(velto_test_compile_alone name)
    if(TARGET ${name})
        set_target_properties(${name} PROPERTIES VELTO_TEST_COMPILE_ALONE ON)
    endif()
endfunction()

# velto_test_group_collect(<test> <property> <variable>)
# Appends a placeholder's property to a list of the caller's.
macro(velto_test_group_collect test property variable)
    get_target_property(collected ${test} ${property})
    if(collected)
        list(APPEND ${variable} ${collected})
    endif()
endmacro()

# velto_add_test_group(<group>)
# The executable of one group, from what its tests' placeholders gathered.
function(velto_add_test_group group)
    get_property(tests GLOBAL PROPERTY VELTO_TEST_GROUP_${group})
    set(placeholder ${PROJECT_BINARY_DIR}/tests/velto_test_placeholder.cpp)
    set(sources)
    set(alone)
    foreach(test IN LISTS tests)
        get_target_property(test_sources ${test} VELTO_TEST_SOURCES)
        # Sources added to the placeholder after velto_add_test.
        get_target_property(added ${test} SOURCES)
        get_target_property(folder ${test} SOURCE_DIR)
        foreach(source IN LISTS added)
            get_filename_component(source ${source} ABSOLUTE BASE_DIR ${folder})
            if(NOT source STREQUAL placeholder)
                list(APPEND test_sources ${source})
            endif()
        endforeach()
        set_property(TARGET ${test} PROPERTY SOURCES ${placeholder})
        list(APPEND sources ${test_sources})
        get_target_property(compile_alone ${test} VELTO_TEST_COMPILE_ALONE)
        if(compile_alone)
            list(APPEND alone ${test_sources})
        endif()
        velto_test_group_collect(${test} INCLUDE_DIRECTORIES includes)
        velto_test_group_collect(${test} COMPILE_DEFINITIONS definitions)
        velto_test_group_collect(${test} COMPILE_OPTIONS options)
        velto_test_group_collect(${test} LINK_LIBRARIES libraries)
        velto_test_group_collect(${test} MANUALLY_ADDED_DEPENDENCIES dependencies)
    endforeach()
    foreach(list sources alone includes definitions options libraries dependencies)
        list(REMOVE_DUPLICATES ${list})
    endforeach()
    # One batch sees every definition of its group: a macro may have only one value in it.
    foreach(definition IN LISTS definitions)
        string(REGEX REPLACE "=.*" "" macro "${definition}")
        if(DEFINED seen_${macro} AND NOT seen_${macro} STREQUAL definition)
            message(FATAL_ERROR "Tests of group ${group} define ${macro} differently: ${seen_${macro}} and ${definition}")
        endif()
        set(seen_${macro} "${definition}")
    endforeach()

    set(target tst_group_${group})
    add_executable(${target} ${sources})
    velto_test_shared_settings(${target})
    velto_test_use_precompiled_headers(${target})
    target_link_libraries(${target} PRIVATE velto_test_main ${libraries})
    target_include_directories(${target} PRIVATE ${includes})
    target_compile_definitions(${target} PRIVATE ${definitions})
    target_compile_options(${target} PRIVATE ${options})
    if(dependencies)
        add_dependencies(${target} ${dependencies})
    endif()
    velto_batch_sources(${target})
    if(alone)
        set_source_files_properties(${alone} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
    foreach(test IN LISTS tests)
        add_dependencies(${test} ${target})
    endforeach()
endfunction()

# velto_add_test_groups()
# Makes every group's executable; call it once, after the last velto_add_test.
function(velto_add_test_groups)
    get_property(groups GLOBAL PROPERTY VELTO_TEST_GROUPS)
    foreach(group IN LISTS groups)
        velto_add_test_group(${group})
    endforeach()
endfunction()
