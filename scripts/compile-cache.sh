# Sourced by the build scripts, from the top of the tree: compiles through ccache when it is
# installed, so that another build of the same sources (a second build folder, the Makefile
# generator's, a clone elsewhere, the brand-new root of scripts/fresh-root-test) reuses the objects
# of the first. Paths inside the tree are hashed relative to it and the build folder is not hashed:
# only the debug information of an object taken from the cache may name the first build's folder.
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD} CCACHE_NOHASHDIR=1
  compile_cache=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
else
  compile_cache=()
fi
