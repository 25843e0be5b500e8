# Fuzz targets of the parameter caption parser (captions come from language files and
# user-defined-group files) and of the compensation table file import (files from users).
if(NOT "param" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_fuzz(fuzz_param_caption ${CMAKE_CURRENT_LIST_DIR}/fuzz_param_caption.cpp)
target_link_libraries(fuzz_param_caption PRIVATE vadoz_core)
vadoz_fuzz(fuzz_cogging_csv ${CMAKE_CURRENT_LIST_DIR}/fuzz_cogging_csv.cpp)
target_link_libraries(fuzz_cogging_csv PRIVATE vadoz_core)
