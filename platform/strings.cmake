# String tables of resource libraries (the language library) and the string loaders.
# A module's strings: its exported table on POSIX, its string table resources on Windows.
if(WIN32)
  set(module_strings ModuleStrings_win.cpp)
else()
  set(module_strings ModuleStrings.cpp)
endif()
add_library(vzt_strings STATIC ${CMAKE_CURRENT_LIST_DIR}/StringResources.cpp
  ${CMAKE_CURRENT_LIST_DIR}/${module_strings})
vzt_strict(vzt_strings)
target_link_libraries(vzt_strings PUBLIC vzt_platform)
