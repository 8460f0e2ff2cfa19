# Builds one probe target and checks the outcome:
#   cmake -DBUILD_DIR=... -DTARGET=... -DEXPECT=pass|missing -DHEADER=core/Globals.h -P check.cmake
# "missing": the build fails, and fails because HEADER is not found.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(log "${out}${err}")
if(EXPECT STREQUAL "pass")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${TARGET} should compile:\n${log}")
  endif()
elseif(EXPECT STREQUAL "missing")
  string(REPLACE "." "\\." header_re "${HEADER}")
  if(result EQUAL 0)
    message(FATAL_ERROR "${TARGET} compiled, but ${HEADER} should not be visible from src/platform")
  endif()
  if(NOT log MATCHES "${header_re}[^\n]*(No such file|not found)")
    message(FATAL_ERROR "${TARGET} failed, but not for want of ${HEADER}:\n${log}")
  endif()
else()
  message(FATAL_ERROR "EXPECT must be pass or missing")
endif()
