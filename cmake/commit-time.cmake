# Writes the last commit's time (empty outside a git checkout) to OUTPUT, and
# touches OUTPUT only when it changed: what is dated with it is made again for
# a new commit, and only then.
#   cmake -DSOURCE_DIR=... -DOUTPUT=... -P cmake/commit-time.cmake
execute_process(COMMAND git -C ${SOURCE_DIR} log -1 --format=%ct
  OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
file(CONFIGURE OUTPUT ${OUTPUT} CONTENT "${commit_time}\n")
