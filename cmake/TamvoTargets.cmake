# Shared helpers so every module, test, benchmark and fuzz target is declared in one line.

get_filename_component(TAMVO_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

function(tamvo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(TAMVO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# tamvo_module(NAME DIR <dir> [DEPS targets...])
# A static library from every .cpp below DIR (recursively), with the repository root on the
# include path, so headers are included as "engine/base/Ref.h".
function(tamvo_module name)
  cmake_parse_arguments(M "" "DIR" "DEPS" ${ARGN})
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS ${M_DIR}/*.cpp ${M_DIR}/*.c)
  if(NOT _sources)
    # A module whose sources have not been written yet still gives its dependents the headers.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${TAMVO_ROOT})
    target_link_libraries(${name} INTERFACE ${M_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${_sources})
  target_include_directories(${name} PUBLIC ${TAMVO_ROOT})
  target_link_libraries(${name} PUBLIC ${M_DEPS})
  target_compile_options(${name} PRIVATE -fno-exceptions)
  tamvo_warnings(${name})
endfunction()

# tamvo_layer(NAME DIR <dir> [DEPS layers...])
# One layer of the game side (framework, components, app, scenes, pet): its sources, from every
# .cpp below DIR, compile once into the object library NAME_objects (position-independent, so
# the same objects go into the static core and the shared library); NAME is the static library
# of those objects, linking only the layers below it (DEPS), so a test of one layer links that
# layer and what is under it, nothing above. A layer with no sources yet is an interface
# target that passes its DEPS on; once a .cpp appears in DIR, the next build picks it up.
# The object libraries of all layers with sources collect in the global property
# TAMVO_LAYER_OBJECTS, which the core libraries are made of (cmake/TamvoCore.cmake).
function(tamvo_layer name)
  cmake_parse_arguments(L "" "DIR" "DEPS" ${ARGN})
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS ${L_DIR}/*.cpp ${L_DIR}/*.c)
  if(NOT _sources)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${TAMVO_ROOT})
    target_link_libraries(${name} INTERFACE ${L_DEPS})
    return()
  endif()
  add_library(${name}_objects OBJECT ${_sources})
  set_target_properties(${name}_objects PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_include_directories(${name}_objects PUBLIC ${TAMVO_ROOT})
  target_link_libraries(${name}_objects PUBLIC ${L_DEPS})
  target_compile_options(${name}_objects PRIVATE -fno-exceptions)
  tamvo_warnings(${name}_objects)

  add_library(${name} STATIC $<TARGET_OBJECTS:${name}_objects>)
  target_include_directories(${name} PUBLIC ${TAMVO_ROOT})
  target_link_libraries(${name} PUBLIC ${L_DEPS})
  set_property(GLOBAL APPEND PROPERTY TAMVO_LAYER_OBJECTS ${name}_objects)
endfunction()

# tamvo_test(NAME DIR <dir> [DEPS targets...])
# One GoogleTest binary from every *_test.cpp below DIR, registered with CTest.
# tamvo_test(NAME DIR <folder> DEPS targets... [BOTH_GL_APIS])
# BOTH_GL_APIS: every case runs twice, on the view's default GL (a desktop context where
# there is one) and again on OpenGL ES 2.0, the phones' GL ("<case>/gles2").
function(tamvo_test name)
  cmake_parse_arguments(T "BOTH_GL_APIS" "DIR" "DEPS" ${ARGN})
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS ${T_DIR}/*_test.cpp)
  if(NOT _sources)
    return()
  endif()
  add_executable(${name} ${_sources})
  target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  tamvo_warnings(${name})
  # The headless drivers and the source/build folders come from the test presets'
  # environment (gtest_discover_tests would split a list-valued ENVIRONMENT property).
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    DISCOVERY_TIMEOUT 60)
  if(T_BOTH_GL_APIS)
    gtest_discover_tests(${name}
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
      DISCOVERY_TIMEOUT 60
      TEST_SUFFIX "/gles2"
      PROPERTIES ENVIRONMENT "TAMVO_GL=gles2")
  endif()
endfunction()

# tamvo_fuzzer(NAME SOURCE <file> CORPUS <dir> DEPS targets...)
function(tamvo_fuzzer name)
  cmake_parse_arguments(F "" "SOURCE;CORPUS" "DEPS" ${ARGN})
  add_executable(${name} ${F_SOURCE})
  target_link_libraries(${name} PRIVATE ${F_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  tamvo_warnings(${name})
  if(NOT TARGET fuzzers)
    add_custom_target(fuzzers)
  endif()
  add_dependencies(fuzzers ${name})
endfunction()

# tamvo_bench(NAME SOURCES files... DEPS targets...)
function(tamvo_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_DEPS})
  tamvo_warnings(${name})
endfunction()
