# Fuzz target of the FFT worker: samples as scope files bring them (NaN, infinities, huge
# values), FFT and RMS ranges and draw ranges, through the transform, the RMS, the axis
# scaling and the pixel conversions.
if(NOT "Scope" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_fuzz(fuzz_scope_fft ${CMAKE_CURRENT_LIST_DIR}/fuzz_scope_fft.cpp)
target_link_libraries(fuzz_scope_fft PRIVATE vadoz_core)
