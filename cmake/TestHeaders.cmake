# Precompiled headers for the test programs: GoogleTest and the standard library (and for the
# window tests Qt Widgets) take most of the time of compiling a test file, so they are parsed once
# for each group instead of once per file. Each group's headers are precompiled in a tiny program
# of its own, and every test program of the group reuses them.
#
# GCC only: it checks that the test programs' own macros do not touch these headers; clang would
# refuse the reuse.

set(vendrasko_test_headers
  <gtest/gtest.h>
  <algorithm> <array> <atomic> <chrono> <cstdint> <cstdio> <cstdlib> <cstring> <filesystem>
  <fstream> <functional> <map> <memory> <mutex> <optional> <set> <string> <thread> <vector>)
# Not QtTest: its header reads a macro that holds each test program's own build folder, so the
# headers are precompiled without QtTest's macros (from the toolkit layer, not the tests' main).
set(vendrasko_window_test_headers
  ${vendrasko_test_headers}
  <gmock/gmock.h>
  <QAbstractButton> <QApplication> <QComboBox> <QEvent> <QEventLoop> <QImage> <QPainter> <QPixmap>
  <QScreen> <QTimer> <QWidget> <QWindow>)

# Every executable below `dir` that is a test program (links GoogleTest or the window tests' main).
function(vendrasko_test_programs dir window_programs other_programs)
  set(windows "")
  set(others "")
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(links ${target} LINK_LIBRARIES)
    if(NOT type STREQUAL "EXECUTABLE" OR NOT links)
      continue()
    endif()
    if(links MATCHES "(^|;)vendrasko_ui_test_support(;|$)")
      list(APPEND windows ${target})
    elseif(links MATCHES "(^|;)GTest::")
      list(APPEND others ${target})
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    vendrasko_test_programs(${subdirectory} sub_windows sub_others)
    list(APPEND windows ${sub_windows})
    list(APPEND others ${sub_others})
  endforeach()
  set(${window_programs} ${windows} PARENT_SCOPE)
  set(${other_programs} ${others} PARENT_SCOPE)
endfunction()

# The program that precompiles one group's headers, and the group's programs reusing them.
function(vendrasko_share_test_headers donor headers links programs)
  if(NOT programs)
    return()
  endif()
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${donor}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "int main() { return 0; }\n")
  add_executable(${donor} EXCLUDE_FROM_ALL ${source})
  target_link_libraries(${donor} PRIVATE ${links})
  target_precompile_headers(${donor} PRIVATE ${headers})
  foreach(program IN LISTS programs)
    target_precompile_headers(${program} REUSE_FROM ${donor})
    # GCC 12 then reports std::string's own inlined copies as out of bounds or overflowing:
    # known false positives that the system-header shield hides when the same headers are read
    # as text. The program's code keeps these warnings.
    target_compile_options(${program} PRIVATE -Wno-array-bounds -Wno-stringop-overflow)
  endforeach()
endfunction()

function(vendrasko_precompile_test_headers dir)
  vendrasko_test_programs(${dir} window_programs other_programs)
  vendrasko_share_test_headers(test_headers "${vendrasko_test_headers}" "GTest::gtest" "${other_programs}")
  vendrasko_share_test_headers(window_test_headers "${vendrasko_window_test_headers}"
                               "vendrasko_fmx;GTest::gmock" "${window_programs}")
endfunction()
