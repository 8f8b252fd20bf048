# cmake -DKV_MANIFEST=... -DKV_MADE_DIRS_FILE=... -P uninstall.cmake: removes
# every file the manifest lists, then, deepest first and once it is empty,
# every folder above such a file that the installs made
# (record_made_dirs.cmake) or that lies below one they made. Folders that
# were there before stay, and so does anything someone else put into ours.
# An install into DESTDIR is undone with the same DESTDIR.
if(NOT EXISTS "${KV_MANIFEST}")
  message(FATAL_ERROR "Nothing to uninstall: ${KV_MANIFEST} is missing")
endif()
file(STRINGS "${KV_MANIFEST}" files)
set(made)
if(EXISTS "${KV_MADE_DIRS_FILE}")
  file(STRINGS "${KV_MADE_DIRS_FILE}" made)
endif()

set(dirs)
foreach(f IN LISTS files)
  # The manifest leaves DESTDIR out; the record of made folders has it.
  set(f "$ENV{DESTDIR}${f}")
  if(EXISTS "${f}" OR IS_SYMLINK "${f}")
    message(STATUS "Removing ${f}")
    file(REMOVE "${f}")
  endif()
  # The folders from the file's own up to the outermost made folder above
  # it: all of them were made by the installs.
  get_filename_component(dir "${f}" DIRECTORY)
  set(outermost)
  foreach(top IN LISTS made)
    string(FIND "${dir}/" "${top}/" at)
    string(LENGTH "${top}" n)
    string(LENGTH "${outermost}" m)
    if(at EQUAL 0 AND (NOT outermost OR n LESS m))
      set(outermost "${top}")
    endif()
  endforeach()
  if(outermost)
    while(NOT dir STREQUAL outermost)
      list(APPEND dirs "${dir}")
      get_filename_component(dir "${dir}" DIRECTORY)
    endwhile()
    list(APPEND dirs "${outermost}")
  endif()
endforeach()

# Deepest first: a longer path is never the parent of a shorter one.
list(REMOVE_DUPLICATES dirs)
set(keyed)
foreach(dir IN LISTS dirs)
  string(LENGTH "${dir}" n)
  math(EXPR key "100000 - ${n}")
  list(APPEND keyed "${key}|${dir}")
endforeach()
list(SORT keyed)
foreach(entry IN LISTS keyed)
  string(REGEX REPLACE "^[0-9]+\\|" "" dir "${entry}")
  file(GLOB children "${dir}/*")
  if(IS_DIRECTORY "${dir}" AND NOT children)
    message(STATUS "Removing ${dir}/")
    file(REMOVE_RECURSE "${dir}")
  endif()
endforeach()
file(REMOVE "${KV_MANIFEST}" "${KV_MADE_DIRS_FILE}")
