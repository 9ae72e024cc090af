# Cross build for 64-bit Windows with Debian's MinGW-w64 compilers; tests run under 64-bit Wine.
set(mingw_triple x86_64-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/MinGW-w64.cmake)
# Test discovery and ctest run the Windows programs through 64-bit Wine's own loader: the `wine`
# command takes the 32-bit one whenever that is installed, even where it cannot run.
find_program(VENDRASKO_WINE64 NAMES wine64 PATHS /usr/lib/wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${VENDRASKO_WINE64})
