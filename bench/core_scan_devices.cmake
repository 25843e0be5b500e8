# The serial-port scans for drives against simulated drives on pseudo-terminals (only when
# the scan's folder and the simulated drive are built).
if(NOT "main" IN_LIST VADOZ_CORE_DIRS OR NOT TARGET vadoz_sim)
  return()
endif()
vadoz_bench(bench_core_scan_devices ${CMAKE_CURRENT_LIST_DIR}/core_scan_devices.cpp)
target_link_libraries(bench_core_scan_devices PRIVATE vadoz_core vadoz_sim)
