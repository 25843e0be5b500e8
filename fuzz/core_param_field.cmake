# Fuzz targets of the parameter field descriptions: the description file (outside input)
# through its reader, and the value rules every field frame and owner composes with.
if(NOT "param" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_fuzz(fuzz_param_pfdd ${CMAKE_CURRENT_LIST_DIR}/fuzz_param_pfdd.cpp)
target_link_libraries(fuzz_param_pfdd PRIVATE vadoz_core)
vadoz_fuzz(fuzz_param_field_values ${CMAKE_CURRENT_LIST_DIR}/fuzz_param_field_values.cpp)
target_link_libraries(fuzz_param_field_values PRIVATE vadoz_core)
# The checks it runs on every field read (the value rules, texts for each listed value) are
# string work that, unoptimised under the sanitizers, took most of each input's time: this
# target's own file is optimised as libFuzzer advises (and with it the copies of the
# standard library's inline string and container functions that the linker keeps).
target_compile_options(fuzz_param_pfdd PRIVATE -O1)
