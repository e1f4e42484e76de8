# Fails when a source or header of FOLDER includes a header whose name matches FORBIDDEN (a
# regular expression), naming the file, the line and the LAYER's rule; else touches STAMP.
# Run by pager_forbid_includes at build time, as a file of the layer changes.
file(GLOB_RECURSE files ${FOLDER}/*.h ${FOLDER}/*.cpp)
set(found "")
foreach(file IN LISTS files)
  file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](${FORBIDDEN})[>\"./]")
  foreach(include IN LISTS includes)
    string(STRIP "${include}" include)
    string(APPEND found "\n  ${file}: ${include}")
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "${LAYER} may not include these headers:${found}")
endif()
file(TOUCH ${STAMP})
