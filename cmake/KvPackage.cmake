# Installation and the Debian package. `cmake --install` lays out what a desktop machine needs; CPack
# makes the .deb from exactly that (`cpack -G DEB` in the build folder, or the package test).
#
#   <prefix>/lib/kiravo/        the programs side by side, as in bin/: KIRAVO, KIRAVO.rcc,
#                               KvUpgradeProcess, MeetingSdk, the agent library and the help module
#                               (the client finds them beside itself; KIRAVO's RUNPATH is $ORIGIN)
#   <prefix>/bin/kiravo         the launcher on PATH (a link to lib/kiravo/KIRAVO)
#   <prefix>/share/applications, share/metainfo, share/icons/hicolor
#                               the menu entry (it also claims kiravo: links), AppStream data, icon
#   <prefix>/share/doc/kiravo   copyright and changelog; share/man/man1/kiravo.1.gz
#
# The programs' install rules sit beside their targets and use KV_INSTALL_PRIVATE_DIR.

set(KV_PACKAGE_NAME kiravo)
set(KV_INSTALL_PRIVATE_DIR lib/${KV_PACKAGE_NAME})
set(KV_DESKTOP_ID com.kiravo.Kiravo)
set(KV_PACKAGE_MAINTAINER "KIRAVO developers <packages@kiravo.com>")
# The date of this version's release, for the AppStream release entry and the package changelog.
set(KV_RELEASE_DATE 2026-12-13)
set(KV_RELEASE_DATE_RFC2822 "Sun, 13 Dec 2026 00:00:00 +0000")

set(KV_DESKTOP_DIR ${PROJECT_SOURCE_DIR}/client/desktop)
set(KV_PACKAGE_BUILD_DIR ${CMAKE_BINARY_DIR}/package-files)

# Menu entry, AppStream data, icons.
install(FILES ${KV_DESKTOP_DIR}/${KV_DESKTOP_ID}.desktop DESTINATION share/applications)
configure_file(${KV_DESKTOP_DIR}/${KV_DESKTOP_ID}.metainfo.xml.in
    ${KV_PACKAGE_BUILD_DIR}/${KV_DESKTOP_ID}.metainfo.xml @ONLY)
install(FILES ${KV_PACKAGE_BUILD_DIR}/${KV_DESKTOP_ID}.metainfo.xml DESTINATION share/metainfo)
# Every size scripts/make-artwork.py draws (icons/<size>/), into the same folder of the hicolor theme.
file(GLOB KV_ICON_FILES CONFIGURE_DEPENDS RELATIVE ${KV_DESKTOP_DIR}/icons ${KV_DESKTOP_DIR}/icons/*/${KV_DESKTOP_ID}.*)
foreach(icon ${KV_ICON_FILES})
    get_filename_component(size ${icon} DIRECTORY)
    install(FILES ${KV_DESKTOP_DIR}/icons/${icon} DESTINATION share/icons/hicolor/${size}/apps)
endforeach()

# The launcher: a relative link, so the tree works under any prefix (and unpacked anywhere).
file(MAKE_DIRECTORY ${KV_PACKAGE_BUILD_DIR})
file(CREATE_LINK ../${KV_INSTALL_PRIVATE_DIR}/KIRAVO ${KV_PACKAGE_BUILD_DIR}/${KV_PACKAGE_NAME} SYMBOLIC)
install(FILES ${KV_PACKAGE_BUILD_DIR}/${KV_PACKAGE_NAME} DESTINATION bin)

# Documentation a Debian package carries; the changelog and the manual page compressed the way Debian wants it (no name
# or time stamp inside, so the package is reproducible).
configure_file(${KV_DESKTOP_DIR}/debian/changelog.in ${KV_PACKAGE_BUILD_DIR}/changelog @ONLY)
configure_file(${KV_DESKTOP_DIR}/${KV_PACKAGE_NAME}.1 ${KV_PACKAGE_BUILD_DIR}/${KV_PACKAGE_NAME}.1 COPYONLY)
execute_process(COMMAND gzip -9nf ${KV_PACKAGE_BUILD_DIR}/changelog ${KV_PACKAGE_BUILD_DIR}/${KV_PACKAGE_NAME}.1
    RESULT_VARIABLE KV_GZIP_RESULT)
if(NOT KV_GZIP_RESULT EQUAL 0)
    message(FATAL_ERROR "gzip failed in ${KV_PACKAGE_BUILD_DIR}")
endif()
install(FILES ${KV_DESKTOP_DIR}/debian/copyright ${KV_PACKAGE_BUILD_DIR}/changelog.gz
    DESTINATION share/doc/${KV_PACKAGE_NAME})
install(FILES ${KV_PACKAGE_BUILD_DIR}/${KV_PACKAGE_NAME}.1.gz DESTINATION share/man/man1)

# `make install` and cpack copy what the last build made and build nothing themselves: the package
# test runs cpack while other tests run the programs, which a rebuild would replace under them.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${KV_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR KIRAVO)
set(CPACK_PACKAGE_CONTACT ${KV_PACKAGE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${KV_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://kiravo.com/)
# CPack indents the lines after the first itself.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "desktop client of the KIRAVO video-meeting service
Sign in with a company account to start an instant video or voice meeting,
reserve a meeting for later, join a meeting by its ID and password, and
invite colleagues from the company directory. Meeting links of the form
kiravo://join open the client with the meeting filled in.")
# Runtime dependencies come from the programs themselves (dpkg-shlibdeps); the agent library is the
# package's own, found in its private folder (relative to the staged package root).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS usr/${KV_INSTALL_PRIVATE_DIR})
# Chinese texts need a font with Chinese letters; Debian has no way to compute that.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
