# Installing the program on Linux, and its Debian package (CPack; scripts/package).
#   bin/vendrasko                 the launcher: starts the program in the user's picture folder
#   lib/vendrasko/                the program, the simulated Canon library and MAID module, and the
#                                 Windows layer they share; each finds the others beside itself;
#                                 the launcher's camera search and choice
#   lib/vendrasko/real/           the real-camera libraries on libgphoto2 (Canon libEDSDK.so, the
#                                 Nikon module), chosen by the launcher
#   share/applications, share/icons/hicolor/scalable/apps: the menu entry and its icon
include(GNUInstallDirs)

set(program_dir ${CMAKE_INSTALL_LIBDIR}/vendrasko)
# The program and the Canon library find the libraries they link beside themselves.
set_target_properties(vendrasko EDSDK PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS vendrasko EDSDK Type0021 vendrasko_win32
  RUNTIME DESTINATION ${program_dir}
  LIBRARY DESTINATION ${program_dir} NAMELINK_SKIP)
install(TARGETS vendrasko-find-cameras RUNTIME DESTINATION ${program_dir})
# The real-camera libraries, in a folder of their own that the launcher chooses: it puts the
# Canon library first on the search path and links the Nikon module into the user's folder. The
# Windows layer the Canon library shares with the program is one folder up.
set_target_properties(EDSDK_gphoto2 PROPERTIES INSTALL_RPATH "$ORIGIN/..")
install(TARGETS EDSDK_gphoto2 VendraskoNikon LIBRARY DESTINATION ${program_dir}/real NAMELINK_SKIP)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/choose-cameras.sh DESTINATION ${program_dir})
install(PROGRAMS ${PROJECT_SOURCE_DIR}/packaging/vendrasko.sh DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME vendrasko)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/vendrasko.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/vendrasko.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# Packaging takes what the build tree holds; it never builds (scripts/package builds first).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vendrasko)
set(CPACK_PACKAGE_VENDOR "Vendrasko")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Remote control for a Canon and a Nikon camera, with simulated cameras")
set(CPACK_PACKAGE_DESCRIPTION
  "Vendrasko remote-controls one Canon and one Nikon camera: settings, pictures to the window or to files, live view and movies. It drives Canon EOS and Nikon bodies on USB through libgphoto2, and brings simulated cameras of both brands, so the program can be tried without hardware.")
set(CPACK_PACKAGE_CONTACT "Vendrasko developers <vendrasko@localhost>")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/src/platform/win32 ${CMAKE_BINARY_DIR}/sim/edsdk
  ${CMAKE_BINARY_DIR}/real/edsdk)
# The simulated cameras open the movie libraries only when they write the first movie, so
# dpkg-shlibdeps cannot see them: the packages of the major versions the build was made against.
set(package_depends "")
foreach(library IN ITEMS avformat avcodec avutil)
  string(REGEX MATCH "^[0-9]+" major "${LIBAV_lib${library}_VERSION}")
  list(APPEND package_depends "lib${library}${major}")
endforeach()
# The real-camera libraries need libgphoto2 (dpkg-shlibdeps finds it too; the package says it
# outright, as a build without that step still needs it).
list(APPEND package_depends libgphoto2-6)
list(JOIN package_depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-user-dirs)
include(CPack)
