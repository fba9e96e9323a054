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

# tamvo_test(NAME DIR <dir> [DEPS targets...])
# One GoogleTest binary from every *_test.cpp below DIR, registered with CTest.
function(tamvo_test name)
  cmake_parse_arguments(T "" "DIR" "DEPS" ${ARGN})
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
