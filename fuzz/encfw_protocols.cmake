# Every encoder protocol class driven through every operation by a fake master whose
# replies are the fuzzer's bytes. The fake takes the masters' place at link time (the
# classes build their own masters), so the protocol sources are compiled into the target
# beside it instead of the encfwtool library.
if(NOT EXISTS ${CMAKE_SOURCE_DIR}/encfwtool/protocol/Kvr_Vel_NikonPTCL.cpp)
  return()
endif()
file(GLOB _encfw_proto_src CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/encfwtool/protocol/*.cpp
  ${CMAKE_SOURCE_DIR}/encfwtool/public/general/*.cpp
  ${CMAKE_SOURCE_DIR}/encfwtool/settings/*.cpp)
vadoz_fuzz(fuzz_encfw_protocols ${CMAKE_CURRENT_LIST_DIR}/fuzz_encfw_protocols.cpp
  ${CMAKE_SOURCE_DIR}/encfwtool/port/SerialPort.cpp ${_encfw_proto_src})
target_include_directories(fuzz_encfw_protocols PRIVATE ${CMAKE_SOURCE_DIR}/encfwtool ${CMAKE_SOURCE_DIR})
target_link_libraries(fuzz_encfw_protocols PRIVATE vadoz_core)
