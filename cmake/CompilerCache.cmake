# Every build of this machine compiles through ccache, when it is installed, so that a build
# folder made anew (a fresh clone, the sanitizer build after a clean) takes what another build
# of the same sources with the same flags compiled already. ccache hashes each source with
# every header it includes, the compiler and its flags: a changed file is always compiled.
#
# The cache is keyed by paths relative to the source folder and ignores the folder compiled in,
# so that a clone in another folder hits it too. VELMORA_COMPILER_CACHE=OFF builds without it.
option(VELMORA_COMPILER_CACHE "Compile through ccache where it is installed" ON)
if(NOT VELMORA_COMPILER_CACHE)
  return()
endif()
find_program(VELMORA_CCACHE ccache)
if(NOT VELMORA_CCACHE)
  return()
endif()
set(CMAKE_CXX_COMPILER_LAUNCHER
    env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=true ${VELMORA_CCACHE})
