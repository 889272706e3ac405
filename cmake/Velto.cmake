# Shared build settings for every Velto target.

# lld links the many test executables several times faster than GNU ld; fall back where it is missing.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld VELTO_HAVE_LLD)
if(VELTO_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
endif()

set(VELTO_COMPILE_DEFINITIONS
    QT_NO_CAST_FROM_ASCII
    QT_NO_URL_CAST_FROM_STRING
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_NO_KEYWORDS
)

function(velto_target_defaults target)
    target_compile_definitions(${target} PRIVATE ${VELTO_COMPILE_DEFINITIONS})
    # Aggregates with default member initialisers are filled in part on purpose (named fixture rows,
    # descriptors); GCC 12 still counts those members as missing.
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-missing-field-initializers)
endfunction()

# Compiling a library's sources in batches parses the shared Qt headers once per batch instead of
# once per file: the libraries then take about a third of the compile time. Turn it off to build
# and debug file by file. File-local helpers of one library need distinct names when batched.
option(VELTO_UNITY_BUILD "Compile the program libraries and the test groups in batches of sources" ON)
set(VELTO_UNITY_BATCH_SIZE 16 CACHE STRING "Sources per batch when VELTO_UNITY_BUILD is on")

# velto_batch_moc_output(<target>)
# A library's moc output is one more source that parses the Qt headers on its own; compiled inside the
# library's last batch it costs only its own code. The generated file stands in for it in the batch.
function(velto_batch_moc_output target)
    get_target_property(automoc ${target} AUTOMOC)
    if(NOT automoc)
        return()
    endif()
    get_target_property(binary_dir ${target} BINARY_DIR)
    set(moc_file ${binary_dir}/${target}_autogen/mocs_compilation.cpp)
    set(batched_file ${binary_dir}/${target}_moc_batch.cpp)
    file(CONFIGURE OUTPUT ${batched_file}
        CONTENT "// The library's moc output, compiled in one of its batches.\n#include \"${target}_autogen/mocs_compilation.cpp\"\n")
    set_source_files_properties(${moc_file} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
    set_source_files_properties(${batched_file} TARGET_DIRECTORY ${target} PROPERTIES SKIP_AUTOGEN ON)
    target_sources(${target} PRIVATE ${batched_file})
endfunction()

# velto_batch_sources(<target>)
# Compiles a target's sources in batches when VELTO_UNITY_BUILD is on: the libraries and the test groups.
function(velto_batch_sources target)
    if(NOT VELTO_UNITY_BUILD)
        return()
    endif()
    set_target_properties(${target} PROPERTIES
        UNITY_BUILD ON
        UNITY_BUILD_BATCH_SIZE ${VELTO_UNITY_BATCH_SIZE})
    # GCC compiles the batch file and takes every source it includes for a header, so it warns when
    # a type declared there holds one from an anonymous namespace or without linkage: every
    # coroutine frame that keeps a logging category or a file-local helper alive, every lambda
    # handed to a template. Only a real header can break the rule that warning guards, and the
    # file-by-file build (VELTO_UNITY_BUILD=OFF) still checks those.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
    velto_batch_moc_output(${target})
endfunction()

# velto_library_defaults(<target>)
# The shared settings of a program library, batched when VELTO_UNITY_BUILD is on.
function(velto_library_defaults target)
    velto_target_defaults(${target})
    velto_batch_sources(${target})
endfunction()

# moc follows every include it can find, to learn macros and which types are QObjects: through the
# standard library's headers that is about 1.5 CPU-s a file, for output those headers never change.
# moc therefore runs with only Qt's include paths (the macros it must see: QML_ELEMENT,
# Q_PLUGIN_METADATA's interface ids) and the project's own (which classes are QObjects).
option(VELTO_MOC_OWN_INCLUDES_ONLY "Run moc with Qt's and the project's include paths only" ON)
get_target_property(velto_qt_core_includes Qt6::Core INTERFACE_INCLUDE_DIRECTORIES)
list(FILTER velto_qt_core_includes INCLUDE REGEX "/QtCore$")
if(VELTO_MOC_OWN_INCLUDES_ONLY AND velto_qt_core_includes)
    list(GET velto_qt_core_includes 0 velto_qt_headers)
    get_filename_component(velto_qt_headers ${velto_qt_headers} DIRECTORY)
    get_target_property(velto_moc Qt6::moc LOCATION)
    set(VELTO_MOC_WRAPPER ${PROJECT_BINARY_DIR}/velto-moc)
    file(CONFIGURE OUTPUT ${VELTO_MOC_WRAPPER} @ONLY CONTENT [=[#!/bin/sh
# moc with only Qt's and the project's include paths of those CMake passes it.
for arg do
    shift
    case $arg in
        -I@velto_qt_headers@ | -I@velto_qt_headers@/* | -I*/mkspecs/*) set -- "$@" "$arg" ;;
        -I@PROJECT_SOURCE_DIR@ | -I@PROJECT_SOURCE_DIR@/* | -I@PROJECT_BINARY_DIR@/*) set -- "$@" "$arg" ;;
        -I*) ;;
        *) set -- "$@" "$arg" ;;
    esac
done
exec "@velto_moc@" "$@"
]=])
    file(CHMOD ${VELTO_MOC_WRAPPER} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
        GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endif()

# velto_skip_automoc_of_qml_helpers(<directory>)
# Qt makes object libraries beside every QML module and resource set (the QML cache loader, the
# resources, the static plugin's import) with AUTOMOC inherited; none has anything for moc, yet each
# paid an autogen step (a compiler run for moc's predefined macros) and an empty moc source. Call it
# once, on the top folder, after every target exists.
function(velto_skip_automoc_of_qml_helpers directory)
    get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "OBJECT_LIBRARY" AND target MATCHES "(_qmlcache|_resources_[0-9]+|plugin_init)$")
            set_target_properties(${target} PROPERTIES AUTOMOC OFF AUTOUIC OFF)
        elseif(VELTO_MOC_WRAPPER)
            set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE ${VELTO_MOC_WRAPPER})
        endif()
    endforeach()
    get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
    foreach(subdirectory IN LISTS subdirectories)
        velto_skip_automoc_of_qml_helpers(${subdirectory})
    endforeach()
endfunction()

# velto_add_library(<name> SOURCES ... [LIBS ...])
# A static library for one area. Includes are written from src/ (or tools/):
# #include "platform/foundation/Decimal.h".
function(velto_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    velto_library_defaults(${name})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tools)
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# velto_add_qml_module(<target> URI <uri> [SINGLETONS <qml>...] [IMPORTS <uri>...] [QML_FILES <qml>...]
#                      [RESOURCES <file>...] [SOURCES <file>...] [LIBS <target>...])
# A static library with its QML module "<uri>" under qrc:/qt/qml, version 1.0; SINGLETONS are the
# QML_FILES that are singletons. Executables link <target>plugin and write
# Q_IMPORT_QML_PLUGIN(<uri, dots as underscores>Plugin) once.
function(velto_add_qml_module target)
    cmake_parse_arguments(ARG "" "URI" "SINGLETONS;IMPORTS;QML_FILES;RESOURCES;SOURCES;LIBS" ${ARGN})
    qt_add_library(${target} STATIC)
    if(ARG_SINGLETONS)
        set_source_files_properties(${ARG_SINGLETONS} PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
    endif()
    string(REPLACE "." "/" module_path ${ARG_URI})
    set(module_arguments)
    foreach(keyword IN ITEMS IMPORTS QML_FILES RESOURCES SOURCES)
        if(ARG_${keyword})
            list(APPEND module_arguments ${keyword} ${ARG_${keyword}})
        endif()
    endforeach()
    qt_add_qml_module(${target}
        URI ${ARG_URI}
        VERSION 1.0
        RESOURCE_PREFIX /qt/qml
        OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/${module_path}
        ${module_arguments})
    velto_library_defaults(${target})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} PUBLIC ${ARG_LIBS})
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/VeltoTests.cmake)
