# Installs the built library into a scratch prefix, then configures, builds and runs a separate
# project that finds it with find_package(zarn5).
# docs/using.md quotes the project's files exactly.
file(READ ${DOC} doc)
foreach(quoted CMakeLists.txt consumer.cpp)
  file(READ ${SOURCE}/${quoted} text)
  string(FIND "${doc}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${DOC} does not quote ${SOURCE}/${quoted} as it is")
  endif()
endforeach()

set(prefix ${WORK}/prefix)
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix} RESULT_VARIABLE rc OUTPUT_QUIET)
if(rc)
  message(FATAL_ERROR "install failed: ${rc}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/build -G Ninja -DCMAKE_PREFIX_PATH=${prefix}
                        -DCMAKE_BUILD_TYPE=${TYPE} -DCMAKE_CXX_COMPILER=${COMPILER} "-DCMAKE_CXX_FLAGS=${FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${FLAGS}"
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(rc)
  message(FATAL_ERROR "configure failed: ${rc}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK}/build RESULT_VARIABLE rc OUTPUT_QUIET)
if(rc)
  message(FATAL_ERROR "build failed: ${rc}")
endif()
execute_process(COMMAND ${WORK}/build/consumer RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(rc OR NOT out MATCHES "zarn5.library 68.16")
  message(FATAL_ERROR "the consumer did not open the library: ${rc} ${out}")
endif()
# What docs/using.md shows it printing.
foreach(line "1,234,567" "5767168 bytes: 5.5M" "read \\(1\\): buffer count 42" "T:picture: an ILBM picture"
             "T:notes: not a picture" "with its text")
  if(NOT out MATCHES "${line}")
    message(FATAL_ERROR "the consumer's output lacks \"${line}\": ${out}")
  endif()
endforeach()
message(STATUS "consumer opened ${out}")
