# What scripts/run builds (the target "programs"): the console, its two components, the navigation
# bar designer, the companion tools and the demo's two programs, each of them, and no other
# program of the build folder: no test program.
# Arguments: NINJA (the build program), BUILD_DIR, EXPECTED (the files of the build folder's bin/,
# separated by ",").
execute_process(COMMAND ${NINJA} -C ${BUILD_DIR} -t commands programs RESULT_VARIABLE code
                OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "ninja cannot list the commands of programs (${code}):\n${err}")
endif()
# Every program and component is linked into bin/ ("-o bin/<file>").
string(REGEX MATCHALL " -o bin/[^ \n]+" outputs "${out}")
set(built "")
foreach(output ${outputs})
  string(REPLACE " -o bin/" "" file "${output}")
  list(APPEND built ${file})
endforeach()
list(REMOVE_DUPLICATES built)
list(SORT built)
string(REPLACE "," ";" expected "${EXPECTED}")
list(SORT expected)
if(NOT built STREQUAL expected)
  message(FATAL_ERROR "scripts/run builds\n  ${built}\ninstead of\n  ${expected}")
endif()
