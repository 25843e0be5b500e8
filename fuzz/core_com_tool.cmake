# The communication tool's number and list readers, on arbitrary typed texts.
vadoz_fuzz(fuzz_com_tool_lists ${CMAKE_CURRENT_LIST_DIR}/fuzz_com_tool_lists.cpp)
target_link_libraries(fuzz_com_tool_lists PRIVATE vadoz_core)
