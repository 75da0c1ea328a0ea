# The installed game and its Debian package, included by the top
# CMakeLists.txt: the game's places under the prefix as Debian has them,
# the launcher, the desktop entry, the AppStream metadata, an icon that
# tools/mkicon draws with the game's own lettering, the manual pages, the
# copyright file and the changelog; a Debian package made by CPack
# (cpack -G DEB).  The sources of these files are in this folder.

# A game's places under the prefix as Debian has them: the launcher in
# games/, the program it starts in lib/games/, the default files in
# share/games/ (packaging/virezi-ploxter.sh finds them from games/).
install(TARGETS virezi-ploxter RUNTIME DESTINATION lib/games/virezi-ploxter)
# A stripping install (cpack, cmake --install --strip) strips as Debian's
# packaging does, which also drops the compilers' notes in .comment.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note --strip-unneeded
                    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/lib/games/virezi-ploxter/virezi-ploxter\")
  endif()
")
install(FILES ${VP_DATA_FILES} DESTINATION share/games/virezi-ploxter/defaults)

set(VP_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(VP_ICONS ${VP_ICON_DIR}/virezi-ploxter-64.png ${VP_ICON_DIR}/virezi-ploxter-128.png
    ${VP_ICON_DIR}/virezi-ploxter-192.png ${VP_ICON_DIR}/virezi-ploxter-512.png)
add_custom_command(OUTPUT ${VP_ICONS}
  COMMAND mkicon ${VP_ICON_DIR}
  DEPENDS mkicon
  COMMENT "Drawing the icon")
add_custom_target(icon ALL DEPENDS ${VP_ICONS})

set(VP_APP_ID io.github.vireziploxter)
install(PROGRAMS packaging/virezi-ploxter.sh DESTINATION games RENAME virezi-ploxter)
# The desktop entry names the launcher by its full path, which is known
# only when installing (cmake --install --prefix, or /usr for the package),
# so it is filled in then; a search of PATH would miss games/ on many desktops.
set(VP_DESKTOP_OUT ${CMAKE_BINARY_DIR}/packaging/${VP_APP_ID}.desktop)
install(CODE "
  set(VP_LAUNCHER \"\${CMAKE_INSTALL_PREFIX}/games/virezi-ploxter\")
  configure_file(\"${CMAKE_SOURCE_DIR}/packaging/${VP_APP_ID}.desktop.in\" \"${VP_DESKTOP_OUT}\" @ONLY)
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/share/applications\" TYPE FILE FILES \"${VP_DESKTOP_OUT}\")
")
install(FILES packaging/${VP_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${VP_ICON_DIR}/virezi-ploxter-64.png DESTINATION share/icons/hicolor/64x64/apps
        RENAME virezi-ploxter.png)
install(FILES ${VP_ICON_DIR}/virezi-ploxter-128.png DESTINATION share/icons/hicolor/128x128/apps
        RENAME virezi-ploxter.png)

# The changelog and the AppStream release must name the version being built.
string(REPLACE "." "\\." VP_VERSION_RE ${PROJECT_VERSION})
file(STRINGS packaging/changelog VP_CHANGELOG_TOP LIMIT_COUNT 1)
if(NOT VP_CHANGELOG_TOP MATCHES "^virezi-ploxter \\(${VP_VERSION_RE}\\) ")
  message(FATAL_ERROR "packaging/changelog: the newest entry is not version ${PROJECT_VERSION}")
endif()
file(READ packaging/${VP_APP_ID}.metainfo.xml VP_METAINFO)
if(NOT VP_METAINFO MATCHES "<release version=\"${VP_VERSION_RE}\"")
  message(FATAL_ERROR "packaging/${VP_APP_ID}.metainfo.xml: no release ${PROJECT_VERSION}")
endif()

# The copyright file in Debian's machine-readable form, with the OFL text
# taken from LICENSES/ (its leading notice is the file's Copyright field).
file(READ LICENSES/OFL-1.1.txt VP_OFL_TEXT)
string(FIND "${VP_OFL_TEXT}" "-----" VP_OFL_START)
string(SUBSTRING "${VP_OFL_TEXT}" ${VP_OFL_START} -1 VP_OFL_TEXT)
string(STRIP "${VP_OFL_TEXT}" VP_OFL_TEXT)
string(REGEX REPLACE "\n[ \t]*\n" "\n.\n" VP_OFL_TEXT "${VP_OFL_TEXT}")
string(REGEX REPLACE "\n[ \t]*\n" "\n.\n" VP_OFL_TEXT "${VP_OFL_TEXT}")
string(REPLACE "\n" "\n " VP_OFL_TEXT " ${VP_OFL_TEXT}")
configure_file(packaging/copyright.in ${CMAKE_BINARY_DIR}/packaging/copyright @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             packaging/changelog packaging/${VP_APP_ID}.metainfo.xml LICENSES/OFL-1.1.txt)

# The changelog and the manual pages go compressed, without the name and
# time gzip would otherwise store, so that two builds give the same bytes.
find_program(VP_GZIP gzip REQUIRED)
set(VP_GZIPPED "")
foreach(pair "changelog|doc/changelog" "virezi-ploxter.6|man/en/virezi-ploxter.6"
             "virezi-ploxter.de.6|man/de/virezi-ploxter.6")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 src)
  list(GET pair 1 out)
  set(out ${CMAKE_BINARY_DIR}/packaging/${out})
  add_custom_command(OUTPUT ${out}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/packaging/${src} ${out}
    COMMAND ${VP_GZIP} -9nf ${out}
    DEPENDS packaging/${src}
    COMMENT "Compressing packaging/${src}")
  list(APPEND VP_GZIPPED ${out}.gz)
endforeach()
add_custom_target(packaging_docs ALL DEPENDS ${VP_GZIPPED})
install(FILES ${CMAKE_BINARY_DIR}/packaging/copyright ${CMAKE_BINARY_DIR}/packaging/doc/changelog.gz
        DESTINATION share/doc/virezi-ploxter)
install(FILES ${CMAKE_BINARY_DIR}/packaging/man/en/virezi-ploxter.6.gz DESTINATION share/man/man6)
install(FILES ${CMAKE_BINARY_DIR}/packaging/man/de/virezi-ploxter.6.gz DESTINATION share/man/de/man6)

set(VP_PACKAGE_MAINTAINER "VIREZI-PLOXTER maintainers <maintainers@virezi-ploxter.invalid>"
    CACHE STRING "Maintainer field of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME virezi-ploxter)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "mental-arithmetic competition game for one or two children (German)")
set(CPACK_PACKAGE_DESCRIPTION "Each child types a first name and a maximum number; the game deals four
tasks per child, the children type their answers into a shared calculation
field, and the game announces the winner with a picture and a melody, lists
the wrong tasks with the right answers and keeps running statistics.
In German; 640x350, 16 colours, mouse and keyboard, shown at 4:3.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Installs with CMAKE_INSTALL_PREFIX /usr into a staging DESTDIR, so that
# what is filled in at install time (the desktop entry) names /usr.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VP_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The versioned libraries come from dpkg-shlibdeps where it is at hand.
# The shipped program links SDL2, speech-dispatcher's client (with GLib)
# and the C and C++ runtimes only (zlib is the tests' machine's, for its
# PNG files).
find_program(VP_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(VP_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libgcc-s1, libglib2.0-0, libsdl2-2.0-0, libspeechd2, libstdc++6")
endif()
# --speak speaks through the speech service and its German voice.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "speech-dispatcher, speech-dispatcher-espeak-ng")
include(CPack)
