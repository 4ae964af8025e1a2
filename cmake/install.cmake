# Installs Kestrand the way Linux programs are laid out, and packages it as a .deb with CPack.
#
#   <prefix>/lib/kestrand/      the program folder: both executables, Samples/, HAND-M.CUR, drag.ico
#   <prefix>/bin/               links to the two executables (the program finds its folder from the real
#                               executable, so its files are found through the links)
#   <prefix>/share/applications, share/icons/hicolor, share/man/man1
#
# The folder names are fixed rather than taken from GNUInstallDirs: on Debian that would put the program folder
# under lib/<multiarch>/, and the links in bin/ are relative to the program folder.

set(KESTRAND_INSTALL_PROGRAM_DIR lib/kestrand)

install(TARGETS kestrand kestrand-pick RUNTIME DESTINATION ${KESTRAND_INSTALL_PROGRAM_DIR})
# The trailing slash installs the folder's contents; the Samples folder is made even when it holds nothing.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/samples/ DESTINATION ${KESTRAND_INSTALL_PROGRAM_DIR}/Samples)
if(KESTRAND_CURSOR_FILES)
  install(FILES ${KESTRAND_CURSOR_FILES} DESTINATION ${KESTRAND_INSTALL_PROGRAM_DIR})
endif()

# Relative links made in the build tree and installed as links, so they hold for any prefix and DESTDIR.
set(link_dir ${CMAKE_CURRENT_BINARY_DIR}/install-links)
file(MAKE_DIRECTORY ${link_dir})
foreach(name kestrand kestrand-pick)
  file(CREATE_LINK ../${KESTRAND_INSTALL_PROGRAM_DIR}/${name} ${link_dir}/${name} SYMBOLIC)
  install(FILES ${link_dir}/${name} DESTINATION bin)
endforeach()

# Desktop integration: the menu entry and the icon in every size the theme looks for.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/kestrand.desktop DESTINATION share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/assets/icons/kestrand.svg DESTINATION share/icons/hicolor/scalable/apps)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/assets/icons/kestrand-${size}x${size}.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME kestrand.png)
endforeach()

# The manual page carries the project version; Debian wants manual pages compressed.
set(man_page ${CMAKE_CURRENT_BINARY_DIR}/man/kestrand-pick.1)
configure_file(${PROJECT_SOURCE_DIR}/packaging/kestrand-pick.1 ${man_page} @ONLY)
find_program(KESTRAND_GZIP gzip)
if(KESTRAND_GZIP)
  add_custom_command(OUTPUT ${man_page}.gz COMMAND ${KESTRAND_GZIP} -9 -n -f -k ${man_page} DEPENDS ${man_page}
                     COMMENT "Compressing the manual page")
  add_custom_target(kestrand_man_page ALL DEPENDS ${man_page}.gz)
  install(FILES ${man_page}.gz DESTINATION share/man/man1)
else()
  install(FILES ${man_page} DESTINATION share/man/man1)
endif()

# The Debian package. Its dependencies are what dpkg-shlibdeps finds the executables linked against (Qt 6,
# the C++ runtime) plus the fonts the window is drawn in.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrand)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Kestrand")
set(CPACK_PACKAGE_CONTACT "Kestrand maintainers <packages@kestrand.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "pick random lines and words from text files")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Kestrand is a small desktop utility that picks random text out of text files: one random line of each file, "
       "one line out of all files together, or random words. Files come from a file dialog, a whole folder tree "
       "or drag and drop; the picks can be saved as aligned text or comma-delimited, or copied to the clipboard. "
       "The command-line tool kestrand-pick runs the same extraction for scripts.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://kestrand.org")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation")
include(CPack)
