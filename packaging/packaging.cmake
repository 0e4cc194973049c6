# The Debian package a player installs: CPack's DEB generator over the
# desktop component's install rules (frontends/desktop/CMakeLists.txt), with
# the documents Debian asks of every package added in its staging folder
# (packaging/debian_documents.cmake). tools/release.sh runs it; by hand:
#   cpack --config build/release/CPackConfig.cmake -B build/release/packages
# The version is the project's, written once in the root CMakeLists.txt.

set(TESSERA_PACKAGE_MAINTAINER "The Tessera developers <tessera-puzzle@users.noreply.github.com>"
    CACHE STRING "Maintainer named in the Debian package and its changelog")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessera)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${TESSERA_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sliding picture puzzle")
# Debian shows the description as it is written: lines under 80 columns.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "One of three photographs (the Earth, mountain rocks, dandelions in grass) is"
  "cut into 3 x 3, 4 x 4 or 5 x 5 tiles, the gap is walked around at random, and"
  "you slide the tiles back until the picture is whole."
  ""
  "Tessera re-creates a 320 x 200, 256-colour PC game of the early nineties,"
  "behaviour for behaviour: the menu bar, the drop-down menus, the animated"
  "slides and the digitised sound effects, in a window that keeps the screen's"
  "4:3 shape at any size. Beside the game it counts moves and time, keeps"
  "records and shows hints.")

# Only what a player runs: the desktop component, laid out under /usr. The
# tests and the headless runner are the developers' tools and stay out.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};desktop;/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian_documents.cmake)
# What that script reads (CPack hands it only CPACK_ variables).
set(CPACK_TESSERA_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
set(CPACK_TESSERA_SOURCE_DIR ${CMAKE_SOURCE_DIR})

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Depends comes from the libraries the program links (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The order form is printed with `lp` unless TESSERA_PRINTER names a file, device or FIFO.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS cups-client)

include(CPack)
