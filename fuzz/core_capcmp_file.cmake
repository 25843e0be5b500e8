# Fuzz target of the capture/compare ".cac" file, which comes from users and colleagues.
if(NOT "Motion" IN_LIST VADOZ_CORE_DIRS)
  return()
endif()
vadoz_fuzz(fuzz_capcmp_file ${CMAKE_CURRENT_LIST_DIR}/fuzz_capcmp_file.cpp)
target_link_libraries(fuzz_capcmp_file PRIVATE vadoz_core)
# This target's own file is optimised as libFuzzer advises, and with it the copies of the
# standard library's inline string and container functions that the linker keeps.
target_compile_options(fuzz_capcmp_file PRIVATE -O1)
# Most of each input's time went to the INI table's parse (two an input: the open and the
# identity read), its lists, maps and strings unoptimised under the sanitizers. In the
# sanitizer build the table and the worker's files alone are optimised, as libFuzzer
# advises; the sanitizers' checks stay in them. A file with options of its own leaves its
# batch (the later batches of the core are regrouped) and parses the shared headers itself.
if(VADOZ_SANITIZE)
  set_source_files_properties(
    ${CMAKE_SOURCE_DIR}/platform/IniFile.cpp ${CMAKE_SOURCE_DIR}/Motion/Capcmp_ds.cpp
    ${CMAKE_SOURCE_DIR}/Motion/Capcmp_ds_File.cpp
    TARGET_DIRECTORY vadoz_core PROPERTIES COMPILE_OPTIONS -O1 SKIP_PRECOMPILE_HEADERS ON)
endif()
