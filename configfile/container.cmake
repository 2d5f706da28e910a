add_library(vzt_configfile STATIC Container.cpp ContainerKey.cpp ReplacingFile.cpp)
vzt_strict(vzt_configfile)
target_include_directories(vzt_configfile PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(vzt_configfile PUBLIC vzt_crypto vzt_textbuffer)
