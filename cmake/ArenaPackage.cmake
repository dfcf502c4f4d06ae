# What an install holds, and the Debian package made from it (`cpack -G DEB` in the build folder).
#
#   bin/arena                                   the program (app/CMakeLists.txt)
#   share/arena/                                the content, with the font's licence beside the font
#   share/applications/ID.desktop               the desktop entry
#   share/icons/hicolor/NxN/apps/ID.png         the icon (made by scripts/make_sprites)
#   share/metainfo/ID.metainfo.xml              the AppStream description, with screenshots and release
#   share/doc/arena/copyright, README.md        the project's licence and its read-me
#
# Tests and benchmarks are not installed.

set(ARENA_APP_ID org.arenagame.arena)
set(ARENA_RELEASE_DATE 2026-12-25 CACHE STRING "Release date of this version, for the AppStream metadata")
set(ARENA_SCREENSHOTS "https://arenagame.org/screenshots"
    CACHE STRING "Web folder where docs/screenshots is published, for the AppStream metadata")

set(linux ${CMAKE_SOURCE_DIR}/packaging/linux)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/arena)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/arena RENAME copyright)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/arena)
install(FILES ${linux}/${ARENA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 32 48 64 128 256 512)
  install(FILES ${linux}/icons/arena-${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${ARENA_APP_ID}.png)
endforeach()
configure_file(${linux}/${ARENA_APP_ID}.metainfo.xml.in ${CMAKE_BINARY_DIR}/${ARENA_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${ARENA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The package: installed under /usr, its dependencies read from the program's shared libraries, the
# program stripped and its debug information in a package of its own (arena-dbgsym).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME arena)
set(CPACK_PACKAGE_VENDOR "The Arena developers")
set(CPACK_PACKAGE_CONTACT "The Arena developers <arena@arenagame.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Level-based 3D melee action game")
set(CPACK_PACKAGE_DESCRIPTION
    "Arena is a single-player, level-based 3D melee action game: clear each level of its guards with the sword and spend what you earn in the shop.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
include(CPack)
