# Fuzz target of the PR statement image and the file table read from a drive.
if(NOT "device" IN_LIST VADOZ_CORE_DIRS OR NOT "PrEncode" IN_LIST VADOZ_CORE_DIRS OR NOT "param" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_fuzz(fuzz_device_pr_transfer ${CMAKE_CURRENT_LIST_DIR}/fuzz_device_pr_transfer.cpp)
target_link_libraries(fuzz_device_pr_transfer PRIVATE vadoz_core)
