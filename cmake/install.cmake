# What cmake --install (and make install) puts where, in the folders of
# cmake/install_dirs.cmake, and the uninstall target that takes it all away
# again. The icons are drawn at build time by kv-sample-build.

set(KV_APP_ID io.github.kvengine.kv)
# The date of this version's release, beside project()'s version in the
# manual pages and the metainfo.
set(KV_RELEASE_DATE 2026-12-22)
foreach(page kv.6 kvtool.1 ${KV_APP_ID}.metainfo.xml)
  configure_file(dist/${page}.in ${CMAKE_BINARY_DIR}/dist/${page} @ONLY)
endforeach()
set(KV_ICON_SIZES 48 64 128)

set(KV_ICON_FILES)
foreach(size ${KV_ICON_SIZES})
  set(icon ${CMAKE_BINARY_DIR}/icons/${size}x${size}/${KV_APP_ID}.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
    COMMAND kv-sample-build --icon ${size} ${icon}
    DEPENDS kv-sample-build
    COMMENT "Drawing the ${size} x ${size} icon")
  list(APPEND KV_ICON_FILES ${icon})
endforeach()
add_custom_target(icons ALL DEPENDS ${KV_ICON_FILES})
if(TARGET kv-tests)
  add_dependencies(kv-tests icons)
  target_compile_definitions(kv-tests PRIVATE KV_BUILD_DIR="${CMAKE_BINARY_DIR}" KV_APP_ID="${KV_APP_ID}")
endif()

# Every folder the rules below install into, so that the uninstall can take
# away the ones this install made (cmake/record_made_dirs.cmake).
set(KV_MADE_DIRS_FILE ${CMAKE_BINARY_DIR}/install_made_dirs.txt)
set(KV_DESTINATIONS ${KV_INSTALL_GAMEBINDIR} ${KV_INSTALL_SAMPLEDIR}
  ${CMAKE_INSTALL_MANDIR}/man1 ${CMAKE_INSTALL_MANDIR}/man6 ${CMAKE_INSTALL_DATADIR}/applications
  ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${KV_ICON_SIZES})
  list(APPEND KV_DESTINATIONS ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(CODE "set(KV_DESTINATIONS \"${KV_DESTINATIONS}\")
set(KV_MADE_DIRS_FILE \"${KV_MADE_DIRS_FILE}\")
include(\"${CMAKE_SOURCE_DIR}/cmake/record_made_dirs.cmake\")")

install(TARGETS kv DESTINATION ${KV_INSTALL_GAMEBINDIR})
install(TARGETS kvtool DESTINATION ${KV_INSTALL_GAMEBINDIR})
install(FILES ${CMAKE_BINARY_DIR}/dist/kvtool.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_BINARY_DIR}/dist/kv.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES dist/${KV_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/dist/${KV_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${KV_ICON_SIZES})
  install(FILES ${CMAKE_BINARY_DIR}/icons/${size}x${size}/${KV_APP_ID}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(DIRECTORY ${KV_SAMPLE_DIR}/DATA ${KV_SAMPLE_DIR}/MUSIC DESTINATION ${KV_INSTALL_SAMPLEDIR})

# cmake --build BUILD --target uninstall: removes the files of the last
# install (install_manifest.txt), then the folders it made once they are empty.
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DKV_MANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt
    -DKV_MADE_DIRS_FILE=${KV_MADE_DIRS_FILE} -P ${CMAKE_SOURCE_DIR}/cmake/uninstall.cmake
  COMMENT "Removing what the last install put in place")
