# cmake -DDIR=src -P check_includes.cmake: fails when an include of a file
# under DIR climbs with "..".  A quoted include is looked up beside the
# including file first, so "../printer/js_out.h" (or "core/../printer/...",
# through a layer's include directory) would reach a header that the
# layer's include directories leave out.
file(GLOB_RECURSE files ${DIR}/*.h ${DIR}/*.cpp ${DIR}/*.def)
set(found 0)
foreach(f ${files})
  file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*\\.\\.")
  foreach(line ${lines})
    file(RELATIVE_PATH rel ${DIR} ${f})
    message(SEND_ERROR "${rel}: ${line}: name the header as layer/file.h, from a layer this one uses")
    set(found 1)
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "an include climbs out of the layers' include directories")
endif()
