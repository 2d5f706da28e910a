vzt_test(platform_devicewatch_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/TtyDeviceWatcherTest.cpp LIBS vzt_devicewatch)
