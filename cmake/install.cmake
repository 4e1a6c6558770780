# The install: the game's own folder with a link among the programs, desktop
# integration, manual pages, documents and the Debian package.

# Installed as one self-contained folder, with a link to the game among the
# programs. The game finds its data next to its own program, so the folder may
# go anywhere under the prefix. Into /usr, the programs go to games/ as Debian
# wants them; decided at install time, since the package installs into /usr
# whatever the build was configured with.
set(COTA_PKGDIR lib/cota CACHE STRING "The game's own folder (program, app.xml, images), relative to the prefix")
set(COTA_PICK_BINDIR "
  set(COTA_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
  if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
    set(COTA_BINDIR games)
  endif()")
install(CODE "${COTA_PICK_BINDIR}" COMPONENT game)
install(CODE "${COTA_PICK_BINDIR}" COMPONENT tools)
install(TARGETS cota RUNTIME DESTINATION ${COTA_PKGDIR}/bin COMPONENT game)
install(FILES ${COTA_IMAGES} ${COTA_DATA_DIR}/app.xml DESTINATION ${COTA_PKGDIR} COMPONENT game)
install(TARGETS cota-map RUNTIME DESTINATION \${COTA_BINDIR} COMPONENT tools)
install(CODE "
  set(dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${COTA_BINDIR}\")
  file(RELATIVE_PATH target \"/\${COTA_BINDIR}\" \"/${COTA_PKGDIR}/bin/cota\")
  file(MAKE_DIRECTORY \"\${dir}\")
  file(REMOVE \"\${dir}/cota\")
  file(CREATE_LINK \"\${target}\" \"\${dir}/cota\" SYMBOLIC)
  message(STATUS \"Installing: \${dir}/cota -> \${target}\")
" COMPONENT game)

# Desktop integration: menu entry, icons made from the crown, software-centre data.
set(COTA_APP_ID org.ashtyrant.Cota)
add_executable(icongen tools/icongen.cpp)
target_link_libraries(icongen PRIVATE cota_flags PkgConfig::SDL2)
set(COTA_ICONS)
foreach(size 32 64 128 256)
  set(icon ${CMAKE_BINARY_DIR}/icons/${size}/${COTA_APP_ID}.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}
    COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=dummy $<TARGET_FILE:icongen> ${COTA_DATA_DIR}/crown.png ${icon} ${size}
    # What crown.png is made from, and the images target for the order: naming
    # crown.png itself would attach the drawing command to this target too.
    DEPENDS icongen imagegen images ${CMAKE_SOURCE_DIR}/assets/crown.txt)
  list(APPEND COTA_ICONS ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps COMPONENT game)
endforeach()
add_custom_target(icons ALL DEPENDS ${COTA_ICONS})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/${COTA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game)
# Software centres fetch screenshots from the web; the pictures are the ones
# in docs/screenshots, published under this address.
set(COTA_SCREENSHOT_URL https://ashtyrant.org/screenshots CACHE STRING
  "Web folder holding docs/screenshots, for the software-centre data")
configure_file(packaging/${COTA_APP_ID}.metainfo.xml.in ${CMAKE_BINARY_DIR}/${COTA_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${COTA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT game)

# Manual pages, written in scdoc and installed compressed as Debian wants them.
# They carry the date of the newest release, not of the build.
find_program(SCDOC scdoc)
if(SCDOC)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog)
  file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog COTA_RELEASE_LINE REGEX "^ -- " LIMIT_COUNT 1)
  string(REGEX REPLACE "^ -- .*>  " "" COTA_RELEASE_DATE "${COTA_RELEASE_LINE}")
  execute_process(COMMAND date -u -d "${COTA_RELEASE_DATE}" +%s
    OUTPUT_VARIABLE COTA_RELEASE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  set(COTA_MAN_ENV)
  if(COTA_RELEASE_EPOCH MATCHES "^[0-9]+$")
    set(COTA_MAN_ENV SOURCE_DATE_EPOCH=${COTA_RELEASE_EPOCH})
  endif()
  set(COTA_MANPAGES)
  set(COTA_PAGES cota.6 cota-map.6)
  if(COTA_SERVER)
    list(APPEND COTA_PAGES cota-server.8)
  endif()
  foreach(page ${COTA_PAGES})
    set(out ${CMAKE_BINARY_DIR}/man/${page}.gz)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
      COMMAND ${CMAKE_COMMAND} -E env ${COTA_MAN_ENV}
        sh -c "\"$0\" <\"$1\" >\"$2\"" ${SCDOC} ${CMAKE_SOURCE_DIR}/docs/man/${page}.scd ${CMAKE_BINARY_DIR}/man/${page}
      COMMAND gzip -9nf ${CMAKE_BINARY_DIR}/man/${page}
      DEPENDS ${PROJECT_SOURCE_DIR}/docs/man/${page}.scd
      COMMENT "Writing the manual page ${page}" VERBATIM)
    list(APPEND COTA_MANPAGES ${out})
  endforeach()
  add_custom_target(manpages ALL DEPENDS ${COTA_MANPAGES})
  install(FILES ${CMAKE_BINARY_DIR}/man/cota.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT game)
  install(FILES ${CMAKE_BINARY_DIR}/man/cota-map.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT tools)
  if(COTA_SERVER)
    install(FILES ${CMAKE_BINARY_DIR}/man/cota-server.8.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man8
      COMPONENT server EXCLUDE_FROM_ALL)
  endif()
else()
  message(STATUS "scdoc not found: the manual pages are not built")
endif()

# Documents: the README and licence, the licence also as Debian's copyright
# file, and the history of releases.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE)
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE COTA_LICENSE_LINES)
set(COTA_COPYRIGHT "")
set(COTA_LICENSE_TEXT "")
foreach(line IN LISTS COTA_LICENSE_LINES)
  if(line MATCHES "^Copyright \\(c\\) (.*)$")
    set(COTA_COPYRIGHT ${CMAKE_MATCH_1})
  elseif(COTA_COPYRIGHT AND line STREQUAL "")
    string(APPEND COTA_LICENSE_TEXT " .\n")
  elseif(COTA_COPYRIGHT)
    string(APPEND COTA_LICENSE_TEXT " ${line}\n")
  endif()
endforeach()
string(REGEX REPLACE "^ \\.\n" "" COTA_LICENSE_TEXT "${COTA_LICENSE_TEXT}")
file(WRITE ${CMAKE_BINARY_DIR}/doc/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ${PROJECT_NAME}

Files: *
Copyright: ${COTA_COPYRIGHT}
License: Expat
${COTA_LICENSE_TEXT}")
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/doc/changelog.gz
  COMMAND sh -c "gzip -9n <\"$0\" >\"$1\"" ${PROJECT_SOURCE_DIR}/packaging/changelog ${CMAKE_BINARY_DIR}/doc/changelog.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog VERBATIM)
add_custom_target(docs ALL DEPENDS ${CMAKE_BINARY_DIR}/doc/changelog.gz)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE ${CMAKE_BINARY_DIR}/doc/copyright ${CMAKE_BINARY_DIR}/doc/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT game)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/screenshots DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs COMPONENT game)

# A Debian package of the whole install: cmake --build build --target package
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME cota)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Cota Developers <dev@ashtyrant.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turn-based dungeon crawler with suit-card spells")
set(CPACK_PACKAGE_DESCRIPTION "Crypt of the Ash Tyrant is a small turn-based dungeon crawler for one
player and a keyboard. The player's name is the dungeon's seed, so the
same name always gives the same floors. Walk down through rooms and
corridors, bump into monsters to fight them, play spade, heart, club and
diamond cards as spells, open chests, light braziers for new cards and
rest at lit ones, and kill the Ash Tyrant, who waits somewhere from the
fifth floor on.
.
The package also holds cota-map, which prints the floors of a dungeon.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)

