# Starts one program of the build with --help, and with -h, where there is no display at all: it
# prints how it is started and what it is for on the standard output, and ends with 0.
# Arguments: PROGRAM (the built file), EXEC (its name), USAGE (the first line it prints), ABOUT
# (the second line).
foreach(option --help -h)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=QT_QPA_PLATFORM --unset=DISPLAY
                          --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORMTHEME ${PROGRAM} ${option}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
  if(NOT code EQUAL 0 OR NOT err STREQUAL "")
    message(FATAL_ERROR "${EXEC} ${option} without a display failed (${code}):\n${out}${err}")
  endif()
  set(begins "${USAGE}\n${ABOUT}\n")
  string(LENGTH "${begins}" length)
  string(SUBSTRING "${out}" 0 ${length} start)
  if(NOT start STREQUAL begins)
    message(FATAL_ERROR "${EXEC} ${option} says\n${out}\ninstead of beginning with\n${begins}")
  endif()
endforeach()
