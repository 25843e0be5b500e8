# Fuzz target of the monitor quick-setup reader: ".MQS" files are kept, copied between
# machines and edited by hand.
if(NOT "tools" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_fuzz(fuzz_mon_quick_setup ${CMAKE_CURRENT_LIST_DIR}/fuzz_mon_quick_setup.cpp)
target_link_libraries(fuzz_mon_quick_setup PRIVATE vadoz_core)
