# The FFT worker's transform against FFTW (GPL, the speed reference only) at every length
# the FFT view takes, and DO_FFT of a 16-channel capture against sixteen bare transforms.
if(NOT "Scope" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
find_package(PkgConfig REQUIRED)
pkg_check_modules(FFTW3F REQUIRED IMPORTED_TARGET fftw3f)
vadoz_bench(bench_core_scope_fft ${CMAKE_CURRENT_LIST_DIR}/core_scope_fft.cpp)
target_link_libraries(bench_core_scope_fft PRIVATE vadoz_core PkgConfig::FFTW3F)
