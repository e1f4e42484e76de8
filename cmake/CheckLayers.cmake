# Fails when a compile command of the build can reach the whole source tree: every layer must
# reach only the headers its libraries publish (see Layers.cmake).
# Run as: cmake -DCOMMANDS=compile_commands.json -DSOURCE=<source dir> -P CheckLayers.cmake
file(READ ${COMMANDS} commands)
string(REGEX MATCHALL "-I${SOURCE}/src[\" ]|-I${SOURCE}/src/[a-z]+[\" ]" reaching "${commands}")
if(reaching)
  list(REMOVE_DUPLICATES reaching)
  message(FATAL_ERROR "compile commands include source folders directly: ${reaching}")
endif()
string(FIND "${commands}" "layers/pager_image" published)
if(published EQUAL -1)
  message(FATAL_ERROR "no compile command uses the published headers")
endif()
