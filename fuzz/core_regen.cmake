vadoz_fuzz(fuzz_regen_steps ${CMAKE_CURRENT_LIST_DIR}/fuzz_regen_steps.cpp)
target_link_libraries(fuzz_regen_steps PRIVATE vadoz_core)
