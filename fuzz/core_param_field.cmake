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
# The same string work runs in the reader and the records it fills (the field texts, the
# value rules): unoptimised under the sanitizers those files took most of what was left of
# each input's time. In the sanitizer build they alone are optimised, as libFuzzer advises;
# the sanitizers' checks stay in them. A file with options of its own leaves its batch (the
# later batches of the core are regrouped) and parses the shared headers itself.
if(VADOZ_SANITIZE)
  set_source_files_properties(
    ${CMAKE_SOURCE_DIR}/param/CPara_Field_XML_Worker.cpp ${CMAKE_SOURCE_DIR}/param/CPARA_FIELD.cpp
    ${CMAKE_SOURCE_DIR}/param/Para_Field_Values.cpp
    TARGET_DIRECTORY vadoz_core PROPERTIES COMPILE_OPTIONS -O1 SKIP_PRECOMPILE_HEADERS ON)
endif()
