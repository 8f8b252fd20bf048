# The browser build (emcc, included by the top CMakeLists.txt when the
# toolchain is Emscripten's): libogg, libvorbis, zlib and libpng compiled
# from the Debian source trees under KV_WEB_DEPS_SRC, the engine, and kv as
# kv.js + kv.wasm with the sample game as preloaded data (kv.data). The page itself (web/)
# is copied beside them.

set(KV_WEB_DEPS_SRC "" CACHE PATH "Folder holding the unpacked libogg-*, libvorbis-*, zlib-* and libpng1.6-* source trees")
set(KV_WEB_SAMPLE_DIR "" CACHE PATH "The built sample game (its DATA and MUSIC folders)")
# The unpacked tree of a source package (NAME-VERSION/) in out.
function(kv_web_source_tree out name)
  file(GLOB dir LIST_DIRECTORIES true ${KV_WEB_DEPS_SRC}/${name}-*/)
  list(FILTER dir EXCLUDE REGEX "\\.(tar|dsc)")
  if(NOT IS_DIRECTORY "${dir}")
    message(FATAL_ERROR "No ${name} sources under '${KV_WEB_DEPS_SRC}' (web/fetch-sources.sh)")
  endif()
  set(${out} ${dir} PARENT_SCOPE)
endfunction()
kv_web_source_tree(KV_OGG_DIR libogg)
kv_web_source_tree(KV_VORBIS_DIR libvorbis)
kv_web_source_tree(KV_ZLIB_DIR zlib)
kv_web_source_tree(KV_PNG_DIR libpng1.6)

# What configure would find on wasm32: 16-bit short, 32-bit int, 64-bit long long.
set(KV_OGG_GENERATED ${CMAKE_BINARY_DIR}/ogg-include)
file(WRITE ${KV_OGG_GENERATED}/ogg/config_types.h.new
  "#ifndef __CONFIG_TYPES_H__\n#define __CONFIG_TYPES_H__\n#include <stdint.h>\n"
  "typedef int16_t ogg_int16_t;\ntypedef uint16_t ogg_uint16_t;\n"
  "typedef int32_t ogg_int32_t;\ntypedef uint32_t ogg_uint32_t;\n"
  "typedef int64_t ogg_int64_t;\ntypedef uint64_t ogg_uint64_t;\n#endif\n")
configure_file(${KV_OGG_GENERATED}/ogg/config_types.h.new ${KV_OGG_GENERATED}/ogg/config_types.h COPYONLY)

enable_language(C)
# The decoder's part of libvorbis: vorbisenc, the tuning and table tools stay out.
set(KV_VORBIS_FILES mdct smallft block envelope window lsp lpc analysis synthesis psy info floor1 floor0
  res0 mapping0 registry codebook sharedbook lookup bitrate vorbisfile)
list(TRANSFORM KV_VORBIS_FILES PREPEND ${KV_VORBIS_DIR}/lib/)
list(TRANSFORM KV_VORBIS_FILES APPEND .c)
add_library(kvvorbis STATIC ${KV_OGG_DIR}/src/framing.c ${KV_OGG_DIR}/src/bitwise.c ${KV_VORBIS_FILES})
target_include_directories(kvvorbis SYSTEM PUBLIC ${KV_OGG_GENERATED} ${KV_OGG_DIR}/include ${KV_VORBIS_DIR}/include)
target_include_directories(kvvorbis PRIVATE ${KV_VORBIS_DIR}/lib)
# Their own code, not ours: its warnings are not kept.
target_compile_options(kvvorbis PRIVATE -w)
set_source_files_properties(${KV_VORBIS_FILES} PROPERTIES COMPILE_OPTIONS
  "-include;${CMAKE_SOURCE_DIR}/web/vorbis_rounding.h")

# zlib without its gz* file functions, and libpng with the configuration it
# ships for builds without configure (no assembly, no SIMD), for the save
# pictures.
set(KV_ZLIB_FILES adler32 compress crc32 deflate inffast inflate inftrees trees uncompr zutil)
list(TRANSFORM KV_ZLIB_FILES PREPEND ${KV_ZLIB_DIR}/)
list(TRANSFORM KV_ZLIB_FILES APPEND .c)
set(KV_PNG_FILES png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil pngset pngtrans pngwio
  pngwrite pngwtran pngwutil)
list(TRANSFORM KV_PNG_FILES PREPEND ${KV_PNG_DIR}/)
list(TRANSFORM KV_PNG_FILES APPEND .c)
set(KV_PNG_GENERATED ${CMAKE_BINARY_DIR}/png-include)
configure_file(${KV_PNG_DIR}/scripts/pnglibconf.h.prebuilt ${KV_PNG_GENERATED}/pnglibconf.h COPYONLY)
add_library(kvpng STATIC ${KV_ZLIB_FILES} ${KV_PNG_FILES})
target_include_directories(kvpng SYSTEM PUBLIC ${KV_PNG_GENERATED} ${KV_PNG_DIR} ${KV_ZLIB_DIR})
target_compile_options(kvpng PRIVATE -w)

file(GLOB_RECURSE KV_WEB_ENGINE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp)
list(REMOVE_ITEM KV_WEB_ENGINE_SOURCES ${CMAKE_SOURCE_DIR}/src/shell/main.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/systemstub_headless.cpp)
add_library(kvengine STATIC ${KV_WEB_ENGINE_SOURCES})
target_include_directories(kvengine PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(kvengine PUBLIC kvvorbis kvpng)
# The installed sample's place is not used in the browser, but its file
# needs the two names.
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/shell/default_paths.cpp PROPERTIES COMPILE_DEFINITIONS
  "KV_SAMPLE_PATH_FROM_BINDIR=\"\";KV_SAMPLE_INSTALL_PATH=\"/sample\"")

add_executable(kv ${CMAKE_SOURCE_DIR}/web/main_web.cpp ${CMAKE_SOURCE_DIR}/web/sdl_yuv_overlay.cpp)
target_link_libraries(kv PRIVATE kvengine)
set(KV_WEB_OUT "${CMAKE_BINARY_DIR}" CACHE PATH "Where kv.js, kv.wasm, kv.data and the page go")
set_target_properties(kv PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${KV_WEB_OUT})
# ASYNCIFY lets the frame loop sleep as it does on the desktop (SDL_Delay
# yields to the browser). The game starts when the page calls main, with the
# data it chose; saves live under /saves, an IndexedDB folder.
set(KV_WEB_LINK_FLAGS -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432
  -sINVOKE_RUN=0 -sEXIT_RUNTIME=1 -sMODULARIZE=0 -lidbfs.js
  "-sEXPORTED_RUNTIME_METHODS=[FS,IDBFS,callMain,UTF8ToString,allocateUTF8]"
  "-sEXPORTED_FUNCTIONS=[_main,_free,_kv_web_state,_kv_web_autosave,_kv_web_decode_ogg]")
if(KV_WEB_SAMPLE_DIR)
  # SHELL: keeps CMake from merging the repeated option.
  list(APPEND KV_WEB_LINK_FLAGS "SHELL:--preload-file ${KV_WEB_SAMPLE_DIR}/DATA@/sample/DATA"
    "SHELL:--preload-file ${KV_WEB_SAMPLE_DIR}/MUSIC@/sample/MUSIC")
endif()
target_link_options(kv PRIVATE ${KV_WEB_LINK_FLAGS})

file(GLOB KV_WEB_PAGE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/page/*)
add_custom_target(webpage ALL
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${KV_WEB_PAGE_FILES} ${KV_WEB_OUT}
  DEPENDS ${KV_WEB_PAGE_FILES}
  COMMENT "Copying the page beside kv.js")
