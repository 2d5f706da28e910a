# The Debian package (scripts/package): everything `cmake --install` puts in place, under
# /usr. Its Depends come from the programs' and libraries' shared libraries
# (dpkg-shlibdeps), so apt installs exactly the Qt and OpenSSL libraries they load.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vzt905)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "qor srl")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "service tool for the gas lambda controller")
set(CPACK_PACKAGE_DESCRIPTION
  "The tool installers use beside the vehicle to set up a gaseous-fuel (LPG/CNG)\n\
lambda controller: it finds the controller on a serial or USB link, checks its\n\
kind, reads every configuration parameter, shows live engine data, writes each\n\
change at once, and saves and loads encrypted configuration files.\n\
.\n\
The package holds the program (vzt905), its command-line tool (vzt905-cli)\n\
and a simulated controller (ecusim) to try both without a vehicle.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "VZT905 maintainers <maintainers@vzt905.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Our own postrm also keeps CPack from adding an ldconfig call: the libraries in
# /usr/lib/vzt905 are the program's own and not in the dynamic linker's search path.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/postinst
  ${CMAKE_CURRENT_LIST_DIR}/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
