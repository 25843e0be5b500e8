# A shared library with flat C exports. The exports source is compiled into the library;
# everything else comes from its static <name>_impl library, which the C++ tests link to
# reach the internals. Hidden visibility alone still lets template instances through, so a
# linker version script keeps the dynamic symbol table to exactly the listed exports.
function(vadoz_c_library name exports_src version_script)
  set_target_properties(${name}_impl PROPERTIES
    POSITION_INDEPENDENT_CODE ON CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  add_library(${name} SHARED ${exports_src})
  target_link_libraries(${name} PRIVATE ${name}_impl)
  set_target_properties(${name} PROPERTIES
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON LINK_DEPENDS ${version_script})
  target_link_options(${name} PRIVATE "LINKER:--version-script=${version_script}")
  if(NOT VADOZ_SANITIZE AND NOT VADOZ_TSAN)   # the sanitizer runtimes resolve at load time
    target_link_options(${name} PRIVATE "LINKER:--no-undefined")
  endif()
endfunction()
