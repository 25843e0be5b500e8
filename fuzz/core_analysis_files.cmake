# Fuzz targets of the analysis file readers: .dit files (binary and older text layout) and
# .onetouch predictions come from colleagues and archives.
if(NOT "analysis" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_fuzz(fuzz_analysis_dit_binary ${CMAKE_CURRENT_LIST_DIR}/core_analysis_dit_binary.cpp)
target_link_libraries(fuzz_analysis_dit_binary PRIVATE vadoz_core)
vadoz_fuzz(fuzz_analysis_dit_text ${CMAKE_CURRENT_LIST_DIR}/core_analysis_dit_text.cpp)
target_link_libraries(fuzz_analysis_dit_text PRIVATE vadoz_core)
vadoz_fuzz(fuzz_analysis_onetouch ${CMAKE_CURRENT_LIST_DIR}/core_analysis_onetouch.cpp)
target_link_libraries(fuzz_analysis_onetouch PRIVATE vadoz_core)
