# The system's registry on Windows; key files under the configuration folder elsewhere.
if(WIN32)
  add_library(vzt_registry STATIC ${CMAKE_CURRENT_LIST_DIR}/Registry_win.cpp)
  target_link_libraries(vzt_registry PRIVATE advapi32)
else()
  add_library(vzt_registry STATIC ${CMAKE_CURRENT_LIST_DIR}/Registry.cpp)
endif()
vzt_strict(vzt_registry)
target_link_libraries(vzt_registry PUBLIC vzt_platform)
