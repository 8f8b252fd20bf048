# The folders an install puts kv's files in: GNUInstallDirs' own, or with
# KV_GAMES_LAYOUT the games layout of Debian (kv and kvtool in games/, the
# sample game in share/games/kv). The manual pages, the desktop entry, the
# icons and the metainfo go to their usual places in either layout.
include(GNUInstallDirs)
option(KV_GAMES_LAYOUT "Install kv and kvtool into games/ and the sample into share/games/kv" OFF)
if(KV_GAMES_LAYOUT)
  set(KV_INSTALL_GAMEBINDIR games)
  set(KV_INSTALL_GAMEDATADIR ${CMAKE_INSTALL_DATAROOTDIR}/games/kv)
else()
  set(KV_INSTALL_GAMEBINDIR ${CMAKE_INSTALL_BINDIR})
  set(KV_INSTALL_GAMEDATADIR ${CMAKE_INSTALL_DATADIR}/kv)
endif()
set(KV_INSTALL_SAMPLEDIR ${KV_INSTALL_GAMEDATADIR}/sample)

foreach(dir GAMEBINDIR SAMPLEDIR)
  if(IS_ABSOLUTE "${KV_INSTALL_${dir}}")
    set(KV_FULL_${dir} "${KV_INSTALL_${dir}}")
  else()
    set(KV_FULL_${dir} "${CMAKE_INSTALL_PREFIX}/${KV_INSTALL_${dir}}")
  endif()
endforeach()
# kv looks for the sample relative to its own folder first, so that a tree
# installed into another prefix (cmake --install --prefix) finds its own.
file(RELATIVE_PATH KV_SAMPLE_PATH_FROM_BINDIR "${KV_FULL_GAMEBINDIR}" "${KV_FULL_SAMPLEDIR}")
