# The machine that builds, by its Debian architecture: it decides which other
# builds this one can make and test. Asked of dpkg only by what is made with
# Debian's own tools anyway (the cross builds, the Debian packages), so that a
# build of the program alone needs no dpkg. Set it to see another machine's
# choices.
include_guard(GLOBAL)
if(NOT DEFINED ZUMIRAS_BUILD_ARCH)
  execute_process(COMMAND dpkg --print-architecture
    OUTPUT_VARIABLE build_arch OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  set(ZUMIRAS_BUILD_ARCH ${build_arch} CACHE STRING "Debian architecture of the build machine")
endif()
