# Installs Kestrand the way Linux programs are laid out, and packages it as three .deb files with CPack, one
# per install component, so that a server, a container or a cluster worker gets the command-line tool without
# a desktop toolkit:
#
#   kestrand-pick     (component pick)    lib/kestrand/kestrand-pick, its link in bin/, its manual page, the
#                                         three shells' completions; no Qt, X11, Wayland or font package
#   kestrand          (component window)  lib/kestrand/kestrand, Samples/, HAND-M.CUR, drag.ico, its link in
#                                         bin/, share/applications, share/metainfo, share/icons/hicolor, its
#                                         manual page, share/lintian/overrides; depends on kestrand-pick, so
#                                         that installing the window still brings the command-line tool
#   python3-kestrand  (component python)  the Python module in lib/python3/dist-packages/kestrand (Debian's
#                                         place for modules of every Python 3 version); depends on kestrand-pick
#
# Each package has its own share/doc/<package>/ with the copyright file and the changelog.
#
# The program folder is fixed rather than taken from GNUInstallDirs: on Debian that would put it under
# lib/<multiarch>/, and the links in bin/ are relative to it. The program finds its folder from the real
# executable, so its files are found through the links.

set(KESTRAND_INSTALL_PROGRAM_DIR lib/kestrand)
# Debian's python3 looks in /usr/lib/python3/dist-packages; under another prefix, point PYTHONPATH at this
# folder below it, or choose another folder here.
set(KESTRAND_INSTALL_PYTHON_DIR lib/python3/dist-packages CACHE STRING
    "where the Python module kestrand is installed, relative to the prefix")
# Component name and package name, in the order the packages depend on each other.
set(KESTRAND_PACKAGES pick kestrand-pick window kestrand python python3-kestrand)

# The Python module states the version it belongs to; a release must not ship a module that names another.
file(STRINGS ${PROJECT_SOURCE_DIR}/python/kestrand/__init__.py python_version_line REGEX "^__version__ = ")
if(NOT python_version_line STREQUAL "__version__ = \"${PROJECT_VERSION}\"")
  message(FATAL_ERROR "python/kestrand/__init__.py says ${python_version_line}; the project is ${PROJECT_VERSION}")
endif()

# The date of the release that PROJECT_VERSION names: the manual pages, the AppStream release and the
# changelog entry carry it. Keep the two spellings in step when the version changes.
set(KESTRAND_RELEASE_DATE 2026-12-13)
set(KESTRAND_RELEASE_DATE_RFC2822 "Sun, 13 Dec 2026 12:00:00 +0000")
set(KESTRAND_DESKTOP_ID kestrand.desktop)

# An umask of 002 would otherwise leave group-writable folders in the package.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                                WORLD_READ WORLD_EXECUTE)

install(TARGETS kestrand-pick RUNTIME DESTINATION ${KESTRAND_INSTALL_PROGRAM_DIR} COMPONENT pick)
install(TARGETS kestrand RUNTIME DESTINATION ${KESTRAND_INSTALL_PROGRAM_DIR} COMPONENT window)
# The trailing slash installs the folder's contents; the Samples folder is made even when it holds nothing.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/samples/ DESTINATION ${KESTRAND_INSTALL_PROGRAM_DIR}/Samples
        COMPONENT window)
if(KESTRAND_CURSOR_FILES)
  install(FILES ${KESTRAND_CURSOR_FILES} DESTINATION ${KESTRAND_INSTALL_PROGRAM_DIR} COMPONENT window)
endif()

# Relative links made in the build tree and installed as links, so they hold for any prefix and DESTDIR.
set(link_dir ${CMAKE_CURRENT_BINARY_DIR}/install-links)
file(MAKE_DIRECTORY ${link_dir})
set(link_names kestrand kestrand-pick)
set(link_components window pick)
foreach(name component IN ZIP_LISTS link_names link_components)
  file(CREATE_LINK ../${KESTRAND_INSTALL_PROGRAM_DIR}/${name} ${link_dir}/${name} SYMBOLIC)
  install(FILES ${link_dir}/${name} DESTINATION bin COMPONENT ${component})
endforeach()

# The Python module: its source files only. Debian compiles them when the package is installed (py3compile in
# the package's postinst), so the bytecode matches the Python that is there and is removed with the package.
install(FILES ${PROJECT_SOURCE_DIR}/python/kestrand/__init__.py ${PROJECT_SOURCE_DIR}/python/kestrand/__main__.py
              ${PROJECT_SOURCE_DIR}/python/kestrand/_tool.py ${PROJECT_SOURCE_DIR}/python/kestrand/dask.py
        DESTINATION ${KESTRAND_INSTALL_PYTHON_DIR}/kestrand COMPONENT python)

# Desktop integration: the menu entry, the AppStream description software centres show, and the icon in every
# size the theme looks for.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/kestrand.desktop DESTINATION share/applications COMPONENT window)
set(metainfo ${CMAKE_CURRENT_BINARY_DIR}/packaging/org.kestrand.Kestrand.metainfo.xml)
configure_file(${PROJECT_SOURCE_DIR}/packaging/org.kestrand.Kestrand.metainfo.xml.in ${metainfo} @ONLY)
install(FILES ${metainfo} DESTINATION share/metainfo COMPONENT window)
install(FILES ${PROJECT_SOURCE_DIR}/assets/icons/kestrand.svg DESTINATION share/icons/hicolor/scalable/apps
        COMPONENT window)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/assets/icons/kestrand-${size}x${size}.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME kestrand.png COMPONENT window)
endforeach()

# kestrand-pick's completions, each where its shell looks for the completions that packages bring.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/completions/kestrand-pick.bash
        DESTINATION share/bash-completion/completions RENAME kestrand-pick COMPONENT pick)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/completions/_kestrand-pick DESTINATION share/zsh/vendor-completions
        COMPONENT pick)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/completions/kestrand-pick.fish
        DESTINATION share/fish/vendor_completions.d COMPONENT pick)

# Debian wants manual pages and the changelog compressed, without the name and time stamp gzip would store
# (they would make two builds of the same sources differ).
find_program(KESTRAND_GZIP gzip)
if(NOT KESTRAND_GZIP)
  message(WARNING "gzip is missing: the manual pages and the changelog are installed uncompressed")
endif()
set(compressed_outputs)
# Configures a file from packaging/ into the build tree and installs it into each component's DESTINATION
# (pairs of component and folder), compressed when gzip is there.
function(kestrand_install_configured source output)
  set(configured ${CMAKE_CURRENT_BINARY_DIR}/packaging/${output})
  configure_file(${PROJECT_SOURCE_DIR}/packaging/${source} ${configured} @ONLY)
  set(installed ${configured})
  if(KESTRAND_GZIP)
    add_custom_command(OUTPUT ${configured}.gz COMMAND ${KESTRAND_GZIP} -9 -n -f -k ${configured}
                       DEPENDS ${configured} COMMENT "Compressing ${output}")
    set(installed ${configured}.gz)
    set(compressed_outputs ${compressed_outputs} ${configured}.gz PARENT_SCOPE)
  endif()
  set(pairs ${ARGN})
  while(pairs)
    list(POP_FRONT pairs component destination)
    install(FILES ${installed} DESTINATION ${destination} COMPONENT ${component})
  endwhile()
endfunction()
kestrand_install_configured(kestrand.1 kestrand.1 window share/man/man1)
kestrand_install_configured(kestrand-pick.1 kestrand-pick.1 pick share/man/man1)
# The version has no Debian revision, so the packages are native ones: each one's changelog is changelog.gz,
# the same text in each, as for the packages one Debian source builds.
set(doc_pairs)
set(packages ${KESTRAND_PACKAGES})
while(packages)
  list(POP_FRONT packages component package)
  list(APPEND doc_pairs ${component} share/doc/${package})
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION share/doc/${package} COMPONENT ${component})
endwhile()
kestrand_install_configured(changelog.in changelog ${doc_pairs})
if(compressed_outputs)
  add_custom_target(kestrand_compressed_docs ALL DEPENDS ${compressed_outputs})
endif()
if(EXISTS ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides DESTINATION share/lintian/overrides
          RENAME kestrand COMPONENT window)
endif()

# The Debian packages, one per component. Their dependencies are what dpkg-shlibdeps finds each package's
# executables linked against (the C++ runtime and the compression libraries; Qt 6 for the window only) plus
# the lists below. CPACK_PACKAGE_DESCRIPTION_SUMMARY stays unset: CPack would put it before every package's
# own description, whose first line is that package's summary.
set(CPACK_GENERATOR DEB)
# Every component becomes a package: an install rule without a component would make a fourth one, which the
# package check refuses, rather than a file that silently ships in none.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_PACKAGE_NAME kestrand)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Kestrand")
set(CPACK_PACKAGE_CONTACT "Kestrand maintainers <packages@kestrand.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
# All three come from one source, as Debian's control files say of the packages one source builds.
set(CPACK_DEBIAN_PACKAGE_SOURCE kestrand)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://kestrand.org")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
foreach(component pick window python)
  list(FIND KESTRAND_PACKAGES ${component} at)
  math(EXPR at "${at} + 1")
  list(GET KESTRAND_PACKAGES ${at} package)
  string(TOUPPER ${component} upper)
  set(CPACK_DEBIAN_${upper}_PACKAGE_NAME ${package})
endforeach()

# Libraries the engine opens only when it first needs them (libisal2: when a gzip file is read), which the
# shared-library scan cannot see. Every package with an executable of the engine depends on them: add such a
# library's Debian package here, one entry each, and both kestrand-pick and kestrand get it.
set(KESTRAND_LOADED_LIBRARY_PACKAGES libisal2)
list(JOIN KESTRAND_LOADED_LIBRARY_PACKAGES ", " loaded_libraries)

# Debian shows a long description as it is written: the summary first, then lines under 80 columns, one blank
# line between paragraphs.
set(CPACK_DEBIAN_PICK_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PICK_PACKAGE_DEPENDS "${loaded_libraries}")
string(CONCAT CPACK_DEBIAN_PICK_DESCRIPTION
       "pick random lines and words from text files (command line)\n"
       "kestrand-pick picks random text out of text files for scripts, servers and\n"
       "cluster workers: one random line of each file, K lines out of all files\n"
       "together, each line with a probability, or random words, with repeatable\n"
       "seeds and CSV output. Files are streamed in flat memory, gzip and zstd\n"
       "files read as they are, and a sample of a corpus spread over many machines\n"
       "is drawn exactly from partial samples merged in one place.\n"
       "\n"
       "This package needs no desktop: the window is in the package kestrand.")

set(CPACK_DEBIAN_WINDOW_PACKAGE_SECTION utils)
# The libraries the scan finds run the window on X11 only: a Wayland session without XWayland needs the toolkit's
# Wayland platform plugin, which no library links to. The toolkit's own translations give the standard buttons of a
# translated window (Yes, No, OK) the same language; the window works without them, in English buttons.
set(CPACK_DEBIAN_WINDOW_PACKAGE_DEPENDS "fonts-liberation, qt6-wayland, ${loaded_libraries}")
set(CPACK_DEBIAN_WINDOW_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_COMPONENT_WINDOW_DEPENDS pick)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
string(CONCAT CPACK_DEBIAN_WINDOW_DESCRIPTION
       "pick random lines and words from text files\n"
       "Kestrand is a small desktop utility that picks random text out of text\n"
       "files: one random line of each file, one line out of all files together,\n"
       "or random words. Files come from a file dialog, a whole folder tree or\n"
       "drag and drop; the picks can be saved as aligned text or comma-delimited,\n"
       "or copied to the clipboard.\n"
       "\n"
       "The command-line tool kestrand-pick, which comes with it, runs the same\n"
       "extraction for scripts, with repeatable seeds, several picks at a time and\n"
       "CSV output.")

# Pure Python for every Python 3 version: one package for all architectures. It runs kestrand-pick, of this
# release or a later one. The maintainer scripts compile the module on installation and remove the bytecode
# on removal, as Debian's Python packages do.
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_DEBIAN_PYTHON_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "python3:any, kestrand-pick (>= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_PYTHON_PACKAGE_SUGGESTS "python3-distributed")
set(CPACK_DEBIAN_PYTHON_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/python3-kestrand/postinst
                                              ${PROJECT_SOURCE_DIR}/packaging/python3-kestrand/prerm)
string(CONCAT CPACK_DEBIAN_PYTHON_DESCRIPTION
       "random lines and words from text files for Python 3\n"
       "The module kestrand draws random rows from files and streams through\n"
       "kestrand-pick, in flat memory however large the input: kestrand.sample()\n"
       "for K lines of all files, of each file, a probability or random words,\n"
       "kestrand.partial() and kestrand.merge() for exact samples across machines,\n"
       "and kestrand.dask.sample() to run them on a Dask cluster.")
include(CPack)
