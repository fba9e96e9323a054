# The core's tests that need more than a GoogleTest folder (included from tests/CMakeLists.txt
# after the folders): the bridge tests also drive the desktop side, the bridge runs under a
# real Java VM, and an outside project builds against the exported package.
if(NOT TARGET tamvo_core)
  return()
endif()

if(TARGET framework_bridge_tests)
  target_link_libraries(framework_bridge_tests PRIVATE tamvo_desktop_bridge)
endif()

if(TARGET game_grooming_tests AND TARGET tamvo_desktop)
  # The grooming scene's scenarios are played by the desktop program's scripted groomer.
  target_link_libraries(game_grooming_tests PRIVATE tamvo_desktop)
  if(TARGET assets)
    add_dependencies(game_grooming_tests assets)
  endif()
endif()

add_subdirectory(${TAMVO_ROOT}/tests/java ${CMAKE_BINARY_DIR}/tests/java)

if(NOT TAMVO_SANITIZE AND NOT TAMVO_FUZZ)
  # An outside project finds the package (cmake/TamvoPackage.cmake), links the shared library
  # and the static core with the test harness, and runs both.
  add_test(NAME tamvo_package_consumer
    COMMAND ${CMAKE_CTEST_COMMAND}
      --build-and-test ${TAMVO_ROOT}/tests/framework/bridge/package ${CMAKE_BINARY_DIR}/package-consumer
      --build-generator ${CMAKE_GENERATOR}
      --build-options -DTamvo_DIR=${CMAKE_BINARY_DIR} -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
      --test-command ${CMAKE_CTEST_COMMAND} --output-on-failure)
  set_tests_properties(tamvo_package_consumer PROPERTIES
    ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
endif()
