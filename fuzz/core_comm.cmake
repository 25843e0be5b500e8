# Fuzz targets of the drive links (only when the link folder is part of the build).
if(NOT "Communication" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_fuzz(fuzz_comm_frames ${CMAKE_CURRENT_LIST_DIR}/fuzz_comm_frames.cpp)
target_link_libraries(fuzz_comm_frames PRIVATE vadoz_core)
vadoz_fuzz(fuzz_comm_stream ${CMAKE_CURRENT_LIST_DIR}/fuzz_comm_stream.cpp)
target_link_libraries(fuzz_comm_stream PRIVATE vadoz_core)
