# The phone's JNI side (platform/android): the transport and the native entries, compiled
# once whenever a JDK provides jni.h. Their objects go into the shared core
# (cmake/TamvoCore.cmake); `tamvo_android_bridge` carries the same objects as a static library
# for the tests that run the core under a desktop JVM (tests/java).
find_package(JNI COMPONENTS JVM)
file(GLOB _tamvo_android_sources CONFIGURE_DEPENDS ${TAMVO_ROOT}/platform/android/*.cpp)
if(NOT JNI_FOUND OR NOT _tamvo_android_sources)
  message(STATUS "No JDK found: the core's shared library is built without its JNI entries")
  return()
endif()

add_library(tamvo_android_objects OBJECT ${_tamvo_android_sources})
set_target_properties(tamvo_android_objects PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_include_directories(tamvo_android_objects PUBLIC ${TAMVO_ROOT} ${JNI_INCLUDE_DIRS})
target_link_libraries(tamvo_android_objects PUBLIC tamvo_framework)
target_compile_options(tamvo_android_objects PRIVATE -fno-exceptions)
tamvo_warnings(tamvo_android_objects)

add_library(tamvo_android_bridge STATIC $<TARGET_OBJECTS:tamvo_android_objects>)
target_include_directories(tamvo_android_bridge PUBLIC ${TAMVO_ROOT} ${JNI_INCLUDE_DIRS})
target_link_libraries(tamvo_android_bridge PUBLIC tamvo_core)
