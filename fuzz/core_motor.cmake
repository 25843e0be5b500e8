vadoz_fuzz(fuzz_motor_barcode ${CMAKE_CURRENT_LIST_DIR}/fuzz_motor_barcode.cpp)
target_link_libraries(fuzz_motor_barcode PRIVATE vadoz_core)
vadoz_fuzz(fuzz_motor_files ${CMAKE_CURRENT_LIST_DIR}/fuzz_motor_files.cpp)
target_link_libraries(fuzz_motor_files PRIVATE vadoz_core)
