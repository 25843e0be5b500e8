vadoz_fuzz(fuzz_core_inifile ${CMAKE_CURRENT_LIST_DIR}/fuzz_core_inifile.cpp)
target_link_libraries(fuzz_core_inifile PRIVATE vadoz_core)
