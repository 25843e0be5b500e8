# The engineering parameter tool's text readers (Qt Core, no windows), on arbitrary texts.
find_package(Qt6 QUIET COMPONENTS Core)
if(NOT Qt6Core_FOUND)
  return()
endif()
vadoz_fuzz(fuzz_para_tool_texts ${CMAKE_CURRENT_LIST_DIR}/fuzz_para_tool_texts.cpp
  ${CMAKE_SOURCE_DIR}/tools/engtools/Para_Tool_Texts.cpp)
target_include_directories(fuzz_para_tool_texts PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(fuzz_para_tool_texts PRIVATE Qt6::Core)
