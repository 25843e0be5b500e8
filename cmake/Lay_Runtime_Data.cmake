# Lays the runtime data (data/) beside the program, writing a file only when its bytes
# changed. A build runs this every time, and a test program running meanwhile watches the
# program's folder for files it must not write: a file laid again with the same bytes would
# look to it like its own write.
# Usage: cmake -DSRC=<data folder> -DDST=<program folder> -P Lay_Runtime_Data.cmake
file(GLOB_RECURSE _entries LIST_DIRECTORIES true RELATIVE "${SRC}" "${SRC}/*")
foreach(_e IN LISTS _entries)
  if(IS_DIRECTORY "${SRC}/${_e}")
    file(MAKE_DIRECTORY "${DST}/${_e}")
  endif()
endforeach()
foreach(_e IN LISTS _entries)
  if(NOT IS_DIRECTORY "${SRC}/${_e}")
    file(COPY_FILE "${SRC}/${_e}" "${DST}/${_e}" ONLY_IF_DIFFERENT)
  endif()
endforeach()
# The user-defined group setups' folder ships empty (the user data folder's is made from it).
file(MAKE_DIRECTORY "${DST}/Data/UDG")
