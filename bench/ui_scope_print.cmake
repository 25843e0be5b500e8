# The scope window's printed page into a PDF file over 16 channels of 2,400,001 samples on
# screen, against a plain scan of the same rings.
if(NOT VADOZ_BUILD_UI OR NOT TARGET vadoz_ui)
  return()
endif()
vadoz_bench(bench_ui_scope_print ${CMAKE_CURRENT_LIST_DIR}/ui_scope_print.cpp)
target_link_libraries(bench_ui_scope_print PRIVATE vadoz_ui)
