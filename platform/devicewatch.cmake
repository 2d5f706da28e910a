# Serial devices plugged in and pulled, as udev tells them where libudev is there (found
# with pkg-config); without it the watcher never hears anything and the windows rely on
# their timer alone.
add_library(vzt_devicewatch STATIC ${CMAKE_CURRENT_LIST_DIR}/TtyDeviceWatcher.cpp)
vzt_strict(vzt_devicewatch)
target_link_libraries(vzt_devicewatch PUBLIC vzt_platform)
if(NOT WIN32)
  find_package(PkgConfig QUIET)
  if(PkgConfig_FOUND)
    pkg_check_modules(LIBUDEV QUIET IMPORTED_TARGET libudev)
  endif()
  if(LIBUDEV_FOUND)
    target_link_libraries(vzt_devicewatch PRIVATE PkgConfig::LIBUDEV)
    target_compile_definitions(vzt_devicewatch PRIVATE VZT_HAVE_LIBUDEV=1)
  else()
    message(STATUS "libudev not found: adapters plugged in are noticed by the timer alone")
  endif()
endif()
