# Builds table_user.cpp against each table: the sound one builds and runs, every other fails to
# build (compile or link).
set(common -std=c++20 -I${HOST}/include -I${HOST} -I${HERE} ${FLAGS} -o ${WORK}/table_user ${HERE}/table_user.cpp
           ${HOSTLIB} -pthread)
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${COMPILER} "-DTABLE_FILE=\"sound.def\"" ${common} RESULT_VARIABLE rc ERROR_VARIABLE err)
if(rc)
  message(FATAL_ERROR "the sound table does not build: ${err}")
endif()
execute_process(COMMAND ${WORK}/table_user RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(rc)
  message(FATAL_ERROR "the sound table does not work: ${out}")
endif()
foreach(table duplicate_slot manager_slot other_signature missing duplicate_name)
  execute_process(COMMAND ${COMPILER} "-DTABLE_FILE=\"${table}.def\"" ${common} RESULT_VARIABLE rc
                  OUTPUT_QUIET ERROR_QUIET)
  if(NOT rc)
    message(FATAL_ERROR "the table ${table} built")
  endif()
endforeach()
