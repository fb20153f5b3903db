# cmake -DSOURCE=<checkout> -DPRESET=<preset> -DBUILD=<its build folder> -DTARGETS=<a,b,...> -P BuildLibraries.cmake
# Brings the named targets up to date in another preset's build, configuring it first when it is not
# yet (the fuzz build links the `default` build's libraries). CMAKE_BUILD_PARALLEL_LEVEL sets the jobs.
if(NOT EXISTS ${BUILD}/CMakeCache.txt)
  execute_process(COMMAND ${CMAKE_COMMAND} --preset ${PRESET} WORKING_DIRECTORY ${SOURCE} OUTPUT_QUIET
                  RESULT_VARIABLE status)
  if(status)
    message(FATAL_ERROR "cannot configure the ${PRESET} build in ${BUILD}")
  endif()
endif()
string(REPLACE "," ";" targets "${TARGETS}")
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target ${targets} RESULT_VARIABLE status)
if(status)
  message(FATAL_ERROR "the ${PRESET} build of the libraries ${TARGETS} failed")
endif()
