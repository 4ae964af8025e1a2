# Installs Kestrand the way Linux programs are laid out, and packages it as a .deb with CPack.
#
#   <prefix>/lib/kestrand/      the program folder: both executables, Samples/, HAND-M.CUR, drag.ico
#   <prefix>/bin/               links to the two executables (the program finds its folder from the real
#                               executable, so its files are found through the links)
#   <prefix>/share/applications, share/metainfo, share/icons/hicolor, share/man/man1, share/doc/kestrand,
#   the three shells' completion folders, share/lintian/overrides
#
# The folder names are fixed rather than taken from GNUInstallDirs: on Debian that would put the program folder
# under lib/<multiarch>/, and the links in bin/ are relative to the program folder.

set(KESTRAND_INSTALL_PROGRAM_DIR lib/kestrand)
set(KESTRAND_INSTALL_DOC_DIR share/doc/kestrand)

# The date of the release that PROJECT_VERSION names: the manual pages, the AppStream release and the
# changelog entry carry it. Keep the two spellings in step when the version changes.
set(KESTRAND_RELEASE_DATE 2026-12-13)
set(KESTRAND_RELEASE_DATE_RFC2822 "Sun, 13 Dec 2026 12:00:00 +0000")
set(KESTRAND_DESKTOP_ID kestrand.desktop)

# An umask of 002 would otherwise leave group-writable folders in the package.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                                WORLD_READ WORLD_EXECUTE)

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

# Desktop integration: the menu entry, the AppStream description software centres show, and the icon in every
# size the theme looks for.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/kestrand.desktop DESTINATION share/applications)
set(metainfo ${CMAKE_CURRENT_BINARY_DIR}/packaging/org.kestrand.Kestrand.metainfo.xml)
configure_file(${PROJECT_SOURCE_DIR}/packaging/org.kestrand.Kestrand.metainfo.xml.in ${metainfo} @ONLY)
install(FILES ${metainfo} DESTINATION share/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/assets/icons/kestrand.svg DESTINATION share/icons/hicolor/scalable/apps)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/assets/icons/kestrand-${size}x${size}.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME kestrand.png)
endforeach()

# kestrand-pick's completions, each where its shell looks for the completions that packages bring.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/completions/kestrand-pick.bash
        DESTINATION share/bash-completion/completions RENAME kestrand-pick)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/completions/_kestrand-pick DESTINATION share/zsh/vendor-completions)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/completions/kestrand-pick.fish
        DESTINATION share/fish/vendor_completions.d)

# Debian wants manual pages and the changelog compressed, without the name and time stamp gzip would store
# (they would make two builds of the same sources differ).
find_program(KESTRAND_GZIP gzip)
if(NOT KESTRAND_GZIP)
  message(WARNING "gzip is missing: the manual pages and the changelog are installed uncompressed")
endif()
set(compressed_outputs)
# Configures a file from packaging/ into the build tree and installs it, compressed when gzip is there.
function(kestrand_install_configured source output destination)
  set(configured ${CMAKE_CURRENT_BINARY_DIR}/packaging/${output})
  configure_file(${PROJECT_SOURCE_DIR}/packaging/${source} ${configured} @ONLY)
  if(KESTRAND_GZIP)
    add_custom_command(OUTPUT ${configured}.gz COMMAND ${KESTRAND_GZIP} -9 -n -f -k ${configured}
                       DEPENDS ${configured} COMMENT "Compressing ${output}")
    install(FILES ${configured}.gz DESTINATION ${destination})
    set(compressed_outputs ${compressed_outputs} ${configured}.gz PARENT_SCOPE)
  else()
    install(FILES ${configured} DESTINATION ${destination})
  endif()
endfunction()
kestrand_install_configured(kestrand.1 kestrand.1 share/man/man1)
kestrand_install_configured(kestrand-pick.1 kestrand-pick.1 share/man/man1)
# The version has no Debian revision, so the package is a native one: its changelog is changelog.gz.
kestrand_install_configured(changelog.in changelog ${KESTRAND_INSTALL_DOC_DIR})
if(compressed_outputs)
  add_custom_target(kestrand_compressed_docs ALL DEPENDS ${compressed_outputs})
endif()
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${KESTRAND_INSTALL_DOC_DIR})
if(EXISTS ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides DESTINATION share/lintian/overrides
          RENAME kestrand)
endif()

# The Debian package. Its dependencies are what dpkg-shlibdeps finds the executables linked against (Qt 6,
# the C++ runtime) plus the fonts the window is drawn in.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrand)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Kestrand")
set(CPACK_PACKAGE_CONTACT "Kestrand maintainers <packages@kestrand.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "pick random lines and words from text files")
# Debian shows the long description as it is written: lines under 80 columns, one blank line between paragraphs.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Kestrand is a small desktop utility that picks random text out of text\n"
       "files: one random line of each file, one line out of all files together,\n"
       "or random words. Files come from a file dialog, a whole folder tree or\n"
       "drag and drop; the picks can be saved as aligned text or comma-delimited,\n"
       "or copied to the clipboard.\n"
       "\n"
       "The command-line tool kestrand-pick runs the same extraction for scripts,\n"
       "with repeatable seeds, several picks at a time and CSV output.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://kestrand.org")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libisal2 is loaded only when a gzip file is read, so the shared-library scan cannot see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, libisal2")
include(CPack)
