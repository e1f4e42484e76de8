# The layers of the tool (image, files, paging, link, its backends, pages, app, cli) see one another only
# along their link dependencies. Each library publishes its folder's headers under an include
# root of its own, and no target gets the whole source tree: a library that includes a header of
# a layer it does not link fails to compile.

# Publishes the headers of src/<folder> to whoever links `target`, as "<folder>/Name.h".
function(pager_publish_headers target folder)
  set(root ${PROJECT_BINARY_DIR}/layers/${target})
  # Links of headers that are gone go; generated headers beside them stay untouched.
  file(GLOB published ${root}/${folder}/*.h)
  foreach(link IN LISTS published)
    if(IS_SYMLINK ${link})
      file(REMOVE ${link})
    endif()
  endforeach()
  file(MAKE_DIRECTORY ${root}/${folder})
  file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.h)
  foreach(header IN LISTS headers)
    get_filename_component(name ${header} NAME)
    file(CREATE_LINK ${header} ${root}/${folder}/${name} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# Generates src/<folder>/<name>.in into the headers `target` publishes, as "<folder>/<name>".
function(pager_generate_header target folder name)
  configure_file(${PROJECT_SOURCE_DIR}/src/${folder}/${name}.in
                 ${PROJECT_BINARY_DIR}/layers/${target}/${folder}/${name} @ONLY)
endfunction()

# Fails the build of `target` when a file of src/<folder> (its subfolders included) includes a
# header matching `forbidden`, a regular expression of header names: the core stays free of Qt,
# the line and paging also of iostream, whatever the link dependencies would let through.
function(pager_forbid_includes target folder rule forbidden)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.h
       ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp)
  set(stamp ${PROJECT_BINARY_DIR}/layers/${target}.includes-checked)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DFOLDER=${PROJECT_SOURCE_DIR}/src/${folder} "-DFORBIDDEN=${forbidden}"
            "-DLAYER=src/${folder} (${rule})" -DSTAMP=${stamp} -P ${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake
    DEPENDS ${files} ${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake
    COMMENT "Checking the includes of src/${folder}"
    VERBATIM)
  add_custom_target(${target}_includes DEPENDS ${stamp})
  add_dependencies(${target} ${target}_includes)
endfunction()

# The names of Qt's headers, <QString> and <QtCore/QString>, for pager_forbid_includes.
set(PAGER_QT_HEADERS "Q[A-Z][A-Za-z]*|Qt[A-Za-z]*")
