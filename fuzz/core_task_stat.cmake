# Fuzz target of the task stat-line reader behind the main window's thread list.
vadoz_fuzz(fuzz_task_stat ${CMAKE_CURRENT_LIST_DIR}/fuzz_task_stat.cpp)
target_link_libraries(fuzz_task_stat PRIVATE vadoz_core)
