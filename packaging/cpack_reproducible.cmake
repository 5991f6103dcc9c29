# Read by cpack when it packs (CPACK_PROJECT_CONFIG_FILE), so that a package
# made from one commit is the same byte for byte whoever makes it, wherever
# and whenever.

# The DEB generator stamps every file and archive member with
# SOURCE_DATE_EPOCH when it is set, and with the current time when it is not.
# Unset, it is the last commit's time, as Debian's tools take it; a source
# tree without its git history (an unpacked tarball) takes the date of the
# changelog's latest entry instead, as dpkg-buildpackage does.
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  execute_process(COMMAND git -C ${CPACK_ZUMIRAS_SOURCE_DIR} rev-parse --show-toplevel
    OUTPUT_VARIABLE git_top OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE git_status ERROR_QUIET)
  # The tree's own history only: a tarball unpacked inside another checkout
  # must not take that checkout's commit time.
  file(REAL_PATH "${CPACK_ZUMIRAS_SOURCE_DIR}" source_dir)
  if(git_status EQUAL 0)
    file(REAL_PATH "${git_top}" git_top)
  endif()
  if(git_status EQUAL 0 AND git_top STREQUAL source_dir)
    set(epoch_source "the last commit")
    execute_process(COMMAND git -C ${CPACK_ZUMIRAS_SOURCE_DIR} log -1 --format=%ct
      OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  else()
    set(epoch_source "the changelog's latest entry")
    execute_process(COMMAND dpkg-parsechangelog -l ${CPACK_ZUMIRAS_CHANGELOG} -S Timestamp
      OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  endif()
  if(NOT epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "no time stamp from ${epoch_source}: '${epoch}'")
  endif()
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
  message(STATUS "SOURCE_DATE_EPOCH=${epoch}, from ${epoch_source}")
endif()

# The staged folders and the archive members take their modes from the umask
# cpack runs under: 077 would make a package whose /usr/share/doc/zumiras no
# user can read, 002 one that lintian warns about, and each a different file.
execute_process(COMMAND sh -c umask OUTPUT_VARIABLE umask OUTPUT_STRIP_TRAILING_WHITESPACE
  COMMAND_ERROR_IS_FATAL ANY)
if(NOT umask STREQUAL "0022")
  message(FATAL_ERROR "cpack runs under umask ${umask}, and the package's modes would follow "
    "it: run it under umask 022, as tests/package/build_deb.sh does: (umask 022 && cpack)")
endif()
