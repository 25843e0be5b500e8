# Fails unless laying the runtime data writes only the files whose bytes changed: a file
# laid before keeps its time stamp when laid again, a changed one is replaced, and a new
# folder (empty or not) appears. -DLAY=<the laying script> -DWORK=<an empty scratch folder>
set(src "${WORK}/data")
set(dst "${WORK}/bin")
file(REMOVE_RECURSE "${WORK}")
file(WRITE "${src}/APP.ini" "[Global]\nA=1\n")
file(WRITE "${src}/Data/Table/one.txt" "one")
file(MAKE_DIRECTORY "${src}/Data/Empty")

function(lay)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSRC=${src} -DDST=${dst} -P ${LAY} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "laying the runtime data failed (${rc})")
  endif()
endfunction()

function(expect_content file want)
  file(READ "${dst}/${file}" got)
  if(NOT got STREQUAL want)
    message(FATAL_ERROR "${file} holds '${got}', not '${want}'")
  endif()
endfunction()

lay()
expect_content(APP.ini "[Global]\nA=1\n")
expect_content(Data/Table/one.txt "one")
foreach(d Data/Empty Data/UDG)
  if(NOT IS_DIRECTORY "${dst}/${d}")
    message(FATAL_ERROR "${d} was not made")
  endif()
endforeach()

# Laid files dated far back: a second lay that writes them again dates them now.
execute_process(COMMAND touch -d "2001-02-03 04:05:06" "${dst}/APP.ini" "${dst}/Data/Table/one.txt")
file(WRITE "${src}/Data/Table/one.txt" "changed")
lay()
file(TIMESTAMP "${dst}/APP.ini" stamp "%Y-%m-%d" UTC)
if(NOT stamp STREQUAL "2001-02-03")
  message(FATAL_ERROR "APP.ini was written again with the same bytes (dated ${stamp})")
endif()
expect_content(APP.ini "[Global]\nA=1\n")
expect_content(Data/Table/one.txt "changed")
file(REMOVE_RECURSE "${WORK}")
