vadoz_fuzz(fuzz_eeprom_image ${CMAKE_CURRENT_LIST_DIR}/fuzz_eeprom_image.cpp)
target_link_libraries(fuzz_eeprom_image PRIVATE vadoz_core)
