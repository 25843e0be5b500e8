# The encoder updater's masters read reply bytes from the drive: their reply checks (both
# drive generations, ASCII and RTU, wrapped and plain, the unasked frames) are compiled
# into the target so that a clang build instruments them.
if(NOT EXISTS ${CMAKE_SOURCE_DIR}/encfwtool/modbus/Modbus_Codec.cpp)
  return()
endif()
vadoz_fuzz(fuzz_encfw_replies ${CMAKE_CURRENT_LIST_DIR}/fuzz_encfw_replies.cpp
  ${CMAKE_SOURCE_DIR}/encfwtool/modbus/Modbus_Codec.cpp)
target_include_directories(fuzz_encfw_replies PRIVATE ${CMAKE_SOURCE_DIR}/encfwtool)
target_link_libraries(fuzz_encfw_replies PRIVATE vadoz_core)
