# The package `Tamvo`, exported from the build tree (find_package(Tamvo CONFIG) with Tamvo_DIR
# set to the build folder): Tamvo::tamvo_core, Tamvo::tamvo_core_shared, Tamvo::tamvo_harness
# and the engine's modules. Included at the end of the top CMakeLists, once every target exists.
if(NOT TARGET tamvo_core)
  return()
endif()

get_target_property(_tamvo_engine_modules engine INTERFACE_LINK_LIBRARIES)
set(_tamvo_exported engine ${_tamvo_engine_modules} tamvo_core tamvo_core_shared)
set(_tamvo_with_harness FALSE)
if(TARGET tamvo_harness)
  list(APPEND _tamvo_exported tamvo_harness)
  set(_tamvo_with_harness TRUE)
endif()
export(TARGETS ${_tamvo_exported} NAMESPACE Tamvo:: FILE ${CMAKE_BINARY_DIR}/TamvoTargets.cmake)

file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/TamvoConfig.cmake @ONLY CONTENT [=[
# The Tamvo core from its build tree: Tamvo::tamvo_core (static, engine linked in),
# Tamvo::tamvo_core_shared (the shared library with the JNI entries), Tamvo::tamvo_harness
# (the headless engine test harness; needs GoogleTest) and the engine's modules.
include(CMakeFindDependencyMacro)
find_dependency(Threads)
find_dependency(ZLIB)
find_dependency(PNG)
find_dependency(JPEG)
find_dependency(TIFF)
find_dependency(assimp)
find_dependency(Freetype)
find_dependency(pugixml)
find_dependency(SDL2)
find_dependency(PkgConfig)
foreach(_tamvo_module SDL2_MIXER:SDL2_mixer GLESV2:glesv2 EGL:egl)
  string(REPLACE ":" ";" _tamvo_pair "${_tamvo_module}")
  list(GET _tamvo_pair 0 _tamvo_prefix)
  list(GET _tamvo_pair 1 _tamvo_package)
  if(NOT TARGET PkgConfig::${_tamvo_prefix})
    pkg_check_modules(${_tamvo_prefix} QUIET IMPORTED_TARGET ${_tamvo_package})
  endif()
  if(NOT TARGET PkgConfig::${_tamvo_prefix})
    set(Tamvo_FOUND FALSE)
    set(Tamvo_NOT_FOUND_MESSAGE "Tamvo needs ${_tamvo_package} (pkg-config)")
    return()
  endif()
endforeach()
if(@_tamvo_with_harness@)
  find_package(GTest QUIET)
endif()
include("${CMAKE_CURRENT_LIST_DIR}/TamvoTargets.cmake")
]=])
