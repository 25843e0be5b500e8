# The files that cannot share a batch (names at file scope that another file of the same
# target uses too) are listed in unity-skip.txt, one path under the source tree a line;
# they are compiled alone. Called once every folder has been added: a source file's
# property is seen by the targets of the folder it is set in, so it is set in every folder.
#
# The other sources are batched folder by folder: a batch holds at most eight files, all of
# one folder. Batched by the target's order alone, a batch ran over from one folder into the
# next, and a file could use a name that only the other folder's file had included (a link
# using a scope name): the unity build compiled it, the file alone did not. Files of one
# folder share their layer and, mostly, their headers, so nothing is hidden across layers.
# scripts/check-layers.sh --batches checks the batches of a configured build.
function(vadoz_unity_skip)
  file(STRINGS ${CMAKE_SOURCE_DIR}/cmake/unity-skip.txt _lines REGEX "^[^#]")
  # An edit of the list configures the build again, so its batches follow at once.
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${CMAKE_SOURCE_DIR}/cmake/unity-skip.txt)
  set(_files "")
  foreach(l IN LISTS _lines)
    string(STRIP "${l}" l)
    if(l AND EXISTS ${CMAKE_SOURCE_DIR}/${l})
      list(APPEND _files ${CMAKE_SOURCE_DIR}/${l})
    endif()
  endforeach()
  set(_dirs ${CMAKE_SOURCE_DIR})
  set(_todo ${CMAKE_SOURCE_DIR})
  while(_todo)
    list(POP_FRONT _todo _d)
    get_property(_subs DIRECTORY ${_d} PROPERTY SUBDIRECTORIES)
    list(APPEND _dirs ${_subs})
    list(APPEND _todo ${_subs})
  endwhile()
  if(_files)
    set_source_files_properties(${_files} DIRECTORY ${_dirs} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
  foreach(_d IN LISTS _dirs)
    get_property(_targets DIRECTORY ${_d} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(_t IN LISTS _targets)
      vadoz_unity_group_by_folder(${_t})
    endforeach()
  endforeach()
endfunction()

# A target's batches, each of at most eight files of one folder, in the target's order.
function(vadoz_unity_group_by_folder target)
  get_target_property(_type ${target} TYPE)
  if(_type STREQUAL "INTERFACE_LIBRARY" OR _type STREQUAL "UTILITY")
    return()
  endif()
  get_target_property(_unity ${target} UNITY_BUILD)
  if(NOT _unity)
    return()
  endif()
  get_target_property(_srcs ${target} SOURCES)
  get_target_property(_base ${target} SOURCE_DIR)
  set(_keys "")
  foreach(_s IN LISTS _srcs)
    if(_s MATCHES "\\$<" OR NOT _s MATCHES "\\.(c|cc|cpp|cxx)$")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH _s BASE_DIRECTORY ${_base} NORMALIZE OUTPUT_VARIABLE _abs)
    get_source_file_property(_skip ${_abs} TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
    if(_skip)
      continue()
    endif()
    cmake_path(GET _abs PARENT_PATH _folder)
    cmake_path(RELATIVE_PATH _folder BASE_DIRECTORY ${CMAKE_SOURCE_DIR})
    string(MAKE_C_IDENTIFIER "${_folder}" _key)
    if(NOT _key IN_LIST _keys)
      list(APPEND _keys ${_key})
      set(_count_${_key} 0)
    endif()
    math(EXPR _batch "${_count_${_key}} / 8")
    math(EXPR _count_${_key} "${_count_${_key}} + 1")
    set_source_files_properties(${_abs} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP "${_key}_${_batch}")
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
endfunction()
