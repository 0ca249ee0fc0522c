# Starts one program of the build with --help, and with -h, where there is no display at all:
# it prints how it is started, what it is for and its options, and ends with 0.
# Arguments: PROGRAM (the built file), EXEC (its file name), DESCRIPTION.
set(expected "Usage: ${EXEC} [--help | --version]\n${DESCRIPTION}\n\n"
             "  -h, --help   Shows this help and ends.\n"
             "  --version    Shows the product name, the versions and the legal notice, and ends.\n"
             "Without an option the program opens its window on the desktop.\n")
string(JOIN "" expected ${expected})
foreach(option --help -h)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=QT_QPA_PLATFORM --unset=DISPLAY
                          --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORMTHEME ${PROGRAM} ${option}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${EXEC} ${option} without a display failed (${code}):\n${out}${err}")
  endif()
  if(NOT out STREQUAL expected OR NOT err STREQUAL "")
    message(FATAL_ERROR "${EXEC} ${option} says\n${out}${err}\ninstead of\n${expected}")
  endif()
endforeach()
