# The motor library's loading against a bare TinyXML-2 parse of the same files.
if(NOT "tools" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_bench(bench_core_motor ${CMAKE_CURRENT_LIST_DIR}/core_motor.cpp)
target_link_libraries(bench_core_motor PRIVATE vadoz_core)

# The barcode read and write on the simulated drive against a bare pseudo-terminal echo.
if(TARGET vadoz_sim)
  vadoz_bench(bench_core_motor_barcode ${CMAKE_CURRENT_LIST_DIR}/core_motor_barcode.cpp)
  target_link_libraries(bench_core_motor_barcode PRIVATE vadoz_core vadoz_sim)
endif()
