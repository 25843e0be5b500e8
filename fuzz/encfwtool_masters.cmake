# The encoder updater's masters read reply bytes from the drive: their requests, reads,
# reply checks and decoding (both drive generations and the stand-alone master, ASCII and
# RTU, wrapped and plain, the unasked frames) run over a fake device under the port, so
# the masters, the port and the checks are compiled into the target for a clang build to
# instrument them.
if(NOT EXISTS ${CMAKE_SOURCE_DIR}/encfwtool/modbus/Modbus_Codec.cpp)
  return()
endif()
vadoz_fuzz(fuzz_encfw_replies ${CMAKE_CURRENT_LIST_DIR}/fuzz_encfw_replies.cpp
  ${CMAKE_SOURCE_DIR}/encfwtool/modbus/Modbus_Codec.cpp ${CMAKE_SOURCE_DIR}/encfwtool/modbus/Vadoz_Modbus.cpp
  ${CMAKE_SOURCE_DIR}/encfwtool/port/SerialPort.cpp)
target_include_directories(fuzz_encfw_replies PRIVATE ${CMAKE_SOURCE_DIR}/encfwtool)
target_link_libraries(fuzz_encfw_replies PRIVATE vadoz_core)
