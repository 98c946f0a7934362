# Installing both programs with their man pages (a README on Windows), and
# packages made by CPack: .tar.gz and .deb on Linux, .zip for Windows.
include(GNUInstallDirs)

if(WIN32)
  # A folder a Windows user unpacks and double-clicks in: no bin/ level.
  # Its texts have Windows line ends, for Notepad.
  install(TARGETS crystal-ring crystal-solve RUNTIME DESTINATION .)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/README-windows.txt
    ${PROJECT_BINARY_DIR}/packaging/README.txt @ONLY NEWLINE_STYLE CRLF)
  configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_BINARY_DIR}/packaging/LICENSE.txt
    @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${PROJECT_BINARY_DIR}/packaging/README.txt
    ${PROJECT_BINARY_DIR}/packaging/LICENSE.txt DESTINATION .)
  if(CRYSTAL_WEB)
    install(FILES ${PROJECT_BINARY_DIR}/crystal-ring.html DESTINATION .)
  endif()
else()
  install(TARGETS crystal-ring crystal-solve RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # The man pages carry the project's version and the folders their FILES
  # name: made at configure time for reading before installing (man -l
  # build/man/crystal-solve.1), and again at install time, when the prefix
  # is the one really used (cmake --install --prefix, or the package's).
  set(CRYSTAL_DATA_DIR ${CMAKE_INSTALL_FULL_DATAROOTDIR})
  foreach(page crystal-ring.1 crystal-solve.1)
    configure_file(${PROJECT_SOURCE_DIR}/man/${page}.in ${PROJECT_BINARY_DIR}/man/${page} @ONLY)
    install(CODE "
      set(PROJECT_VERSION \"${PROJECT_VERSION}\")
      if(IS_ABSOLUTE \"${CMAKE_INSTALL_DATAROOTDIR}\")
        set(CRYSTAL_DATA_DIR \"${CMAKE_INSTALL_DATAROOTDIR}\")
      else()
        set(CRYSTAL_DATA_DIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATAROOTDIR}\")
      endif()
      configure_file(\"${PROJECT_SOURCE_DIR}/man/${page}.in\"
        \"${PROJECT_BINARY_DIR}/man/installed/${page}\" @ONLY)")
    install(FILES ${PROJECT_BINARY_DIR}/man/installed/${page}
      DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endforeach()
  # The search as a library for other programs: the static library, its
  # public headers, a CMake package (find_package(crystal_ring CONFIG),
  # target crystal_ring::search) and a pkg-config file.
  install(TARGETS crystal_search EXPORT crystal_ring_targets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
  install(FILES
    ${PROJECT_SOURCE_DIR}/src/search/crystal_ring.h
    ${PROJECT_SOURCE_DIR}/src/search/crystal_set.h
    ${PROJECT_SOURCE_DIR}/src/search/find_sequence.h
    ${PROJECT_SOURCE_DIR}/src/search/search_options.h
    ${PROJECT_SOURCE_DIR}/src/search/every_walk.h
    ${PROJECT_SOURCE_DIR}/src/search/no_walk_reason.h
    ${PROJECT_SOURCE_DIR}/src/search/walk_prefix.h
    ${PROJECT_SOURCE_DIR}/src/search/ring_generator.h
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/crystal_ring)
  install(EXPORT crystal_ring_targets NAMESPACE crystal_ring:: FILE crystal_ringTargets.cmake
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/crystal_ring)
  include(CMakePackageConfigHelpers)
  file(WRITE ${PROJECT_BINARY_DIR}/packaging/crystal_ringConfig.cmake
    "include(\"\${CMAKE_CURRENT_LIST_DIR}/crystal_ringTargets.cmake\")\n")
  write_basic_package_version_file(${PROJECT_BINARY_DIR}/packaging/crystal_ringConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
  install(FILES ${PROJECT_BINARY_DIR}/packaging/crystal_ringConfig.cmake
    ${PROJECT_BINARY_DIR}/packaging/crystal_ringConfigVersion.cmake
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/crystal_ring)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/crystal_ring.pc.in
    ${PROJECT_BINARY_DIR}/packaging/crystal_ring.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/packaging/crystal_ring.pc
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
  # Shell completion for crystal-solve, where each shell looks for it.
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/completion/crystal-solve.bash
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions RENAME crystal-solve)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/completion/_crystal-solve
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/zsh/vendor-completions)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/completion/crystal-solve.fish
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/fish/vendor_completions.d)
  # The licence: as it stands, and in Debian's machine-readable form, which
  # a .deb keeps as /usr/share/doc/crystal-ring/copyright.
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/packaging/copyright
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/crystal-ring)
  if(CRYSTAL_WEB)
    install(FILES ${PROJECT_BINARY_DIR}/crystal-ring.html
      DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/crystal-ring)
  endif()
endif()

set(CPACK_PACKAGE_NAME crystal-ring)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "crystal-ring")
set(CPACK_PACKAGE_CONTACT "crystal-ring maintainers <maintainers@crystal-ring.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "solver for the crystal ring puzzle: a walk that enters every crystal once")
set(CPACK_PACKAGE_DESCRIPTION
  "N crystals stand in a ring, each showing a whole number; from a crystal showing v a walk \
may jump v places backward or forward. crystal-ring asks for a puzzle at the console and prints \
a walk that enters every crystal exactly once, or says that there is none. crystal-solve answers \
rings given as arguments or on standard input, one line each, and can say each jump in words, \
list every walk, say why there is none and draw the walk on the ring. crystal-ring.html is the \
same search as a web page that works offline in any browser.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME windows-x86_64)
else()
  set(CPACK_GENERATOR TGZ DEB)
endif()

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
if(CRYSTAL_STATIC)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "")  # fully static: nothing to depend on
else()
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # needs dpkg-shlibdeps (Debian: dpkg-dev)
endif()

include(CPack)
