# Cross build for 32-bit Windows with Debian's MinGW-w64 compilers; tests run under 32-bit Wine.
set(mingw_triple i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/MinGW-w64.cmake)
# Test discovery and ctest run the Windows programs through Wine (32-bit where it is installed).
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
