# cmake -DSRC=... -DDST=... -P CopyIfMissing.cmake
# Copies SRC to DST unless DST exists: a password changed while trying the
# program from the build tree is never put back to the initial one.
if(NOT EXISTS "${DST}")
  configure_file("${SRC}" "${DST}" COPYONLY)
endif()
