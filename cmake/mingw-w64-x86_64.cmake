# Cross-build for 64-bit Windows with Debian's mingw-w64 (the posix thread model, which
# std::thread needs). Used by scripts/build-windows.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VZT_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VZT_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VZT_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${VZT_MINGW_PREFIX}-windres)

# Libraries and headers come from the mingw-w64 tree (and a Windows Qt given by
# CMAKE_PREFIX_PATH), never from the build machine's own.
# A Windows Qt unpacked on this machine joins through CMAKE_PREFIX_PATH
# (-DCMAKE_PREFIX_PATH=/opt/Qt/6.x/mingw_64).
set(CMAKE_FIND_ROOT_PATH /usr/${VZT_MINGW_PREFIX} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs run under Wine on the build machine.
find_program(VZT_WINE wine)
if(VZT_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VZT_WINE})
endif()
