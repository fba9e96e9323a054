# The game core as one library, made of the objects the layers compiled (tamvo_layer), so no
# file is compiled twice:
#  - `tamvo_core` (static): every game-side layer, with the engine linked in; for the desktop
#    program, the tests of the game and outside projects;
#  - `tamvo_core_shared` (libtamvocore.so): the same objects plus the JNI entries
#    (cmake/TamvoJni.cmake) with the engine inside; the library the phone's activity loads.
get_property(_tamvo_layers GLOBAL PROPERTY TAMVO_LAYER_OBJECTS)
if(NOT _tamvo_layers)
  message(STATUS "No game-side layer has sources yet: no tamvo_core")
  return()
endif()

set(_tamvo_objects "")
set(_tamvo_uses engine)
foreach(_layer ${_tamvo_layers})
  list(APPEND _tamvo_objects $<TARGET_OBJECTS:${_layer}>)
  # What a layer links besides the layers (a library of its own) comes along.
  get_target_property(_deps ${_layer} INTERFACE_LINK_LIBRARIES)
  foreach(_dep ${_deps})
    if(NOT _dep MATCHES "^tamvo_" AND NOT _dep STREQUAL "engine")
      list(APPEND _tamvo_uses ${_dep})
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES _tamvo_uses)

add_library(tamvo_core STATIC ${_tamvo_objects})
target_include_directories(tamvo_core PUBLIC ${TAMVO_ROOT})
target_link_libraries(tamvo_core PUBLIC ${_tamvo_uses})

# Default symbol visibility: the native entries must be found by the VM.
if(TARGET tamvo_android_objects)
  list(APPEND _tamvo_objects $<TARGET_OBJECTS:tamvo_android_objects>)
endif()
add_library(tamvo_core_shared SHARED ${_tamvo_objects})
set_target_properties(tamvo_core_shared PROPERTIES OUTPUT_NAME tamvocore)
target_include_directories(tamvo_core_shared PUBLIC ${TAMVO_ROOT})
target_link_libraries(tamvo_core_shared PRIVATE ${_tamvo_uses})
if(NOT TAMVO_SANITIZE AND NOT TAMVO_FUZZ)
  # Every symbol resolved at link time: a missing piece fails the build, not the app's start.
  target_link_options(tamvo_core_shared PRIVATE -Wl,--no-undefined)
endif()
