# The Debian package: what `cmake --install` puts under /usr, with the dependencies
# dpkg-shlibdeps finds in the program and the Qt platform plugin it loads at run time.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarnwick)
set(CPACK_PACKAGE_VENDOR "The Tarnwick maintainers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "watch the TCP/IP interfaces and dial-up links in a small window")
set(CPACK_PACKAGE_DESCRIPTION
    "Tarnwick shows one row per network interface in a compact window that\n"
    "can float above all others: its kind, IPv4 address and MTU, its\n"
    "received and sent byte counters, and its current throughput beside the\n"
    "highest rate seen. The window's title follows the dial-up (PPP or SLIP)\n"
    "connection, and when a dial-up link comes up Tarnwick opens the\n"
    "programs and folders the user chose.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TARNWICK_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TARNWICK_WEB_ADDRESS}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# The classic faces the window asks for are mapped to these families.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core, fonts-liberation")
include(CPack)
