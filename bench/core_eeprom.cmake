# One whole EEPROM read on its thread against the simulated drive on a pseudo-terminal,
# against the bare requests of the same frames.
if(NOT "tools" IN_LIST VADOZ_CORE_DIRS OR NOT TARGET vadoz_sim)
  return()
endif()
vadoz_bench(bench_core_eeprom ${CMAKE_CURRENT_LIST_DIR}/core_eeprom.cpp)
target_link_libraries(bench_core_eeprom PRIVATE vadoz_core vadoz_sim)
