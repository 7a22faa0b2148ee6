# SPDX-License-Identifier: MIT
# What `cmake --install` lays out (GNU directories) and the Debian package CPack builds from it.
# The installed game finds its content at <bin>/../share/slipstream (platform/DataFolder.h), so
# a tree installed under any prefix still plays when it is moved whole.
include(GNUInstallDirs)

set(SLIPSTREAM_APP_ID io.slipstreamgame.Slipstream)
# The metainfo's screenshots must be web addresses; a packager who publishes docs/screenshots
# points this at them. The .invalid default says plainly that no such place is set.
set(SLIPSTREAM_SCREENSHOT_BASE_URL "https://slipstream.invalid/screenshots" CACHE STRING
	"Web address where docs/screenshots/*.png are published, for the AppStream metainfo")

if(NOT CMAKE_INSTALL_DATADIR STREQUAL "share" OR CMAKE_INSTALL_BINDIR MATCHES "/")
	message(WARNING "The installed game looks for its content at <bindir>/../share/slipstream; "
		"with bindir '${CMAKE_INSTALL_BINDIR}' and datadir '${CMAKE_INSTALL_DATADIR}' it needs "
		"--data-dir or SLIPSTREAM_DATA_DIR")
endif()

configure_file(${CMAKE_CURRENT_SOURCE_DIR}/packaging/${SLIPSTREAM_APP_ID}.metainfo.xml.in
	${CMAKE_CURRENT_BINARY_DIR}/packaging/${SLIPSTREAM_APP_ID}.metainfo.xml @ONLY)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/packaging/slipstream.6.in
	${CMAKE_CURRENT_BINARY_DIR}/packaging/slipstream.6 @ONLY)

install(TARGETS slipstream RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY content DESTINATION ${CMAKE_INSTALL_DATADIR}/slipstream)
install(FILES packaging/${SLIPSTREAM_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/${SLIPSTREAM_APP_ID}.metainfo.xml
	DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 32 48 64 128 256 512)
	install(FILES packaging/icons/slipstream-${size}.png
		DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${SLIPSTREAM_APP_ID}.png)
endforeach()
install(FILES packaging/icons/slipstream.svg
	DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${SLIPSTREAM_APP_ID}.svg)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/slipstream.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES LICENSE README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# `./run package`: a .deb whose dependencies dpkg-shlibdeps reads off the binary, plus what it
# opens at run time without linking it: OpenGL (through SDL) and the fonts.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME slipstream)
set(CPACK_PACKAGE_VENDOR "The Slipstream developers")
set(CPACK_PACKAGE_CONTACT "The Slipstream developers <maintainers@slipstream.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arcade traffic-racing game on an endless highway")
set(CPACK_PACKAGE_DESCRIPTION "Drive an endless four-lane highway through traffic, earn money for \
distance, close overtakes, speed and the oncoming lanes, and spend it in the garage on cars, \
upgrades, paint, wheels and new environments.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
include(CPack)
