# Starts one program of the build with --version where there is no display at all and checks
# what it says of itself, then that its desktop entry (where it has one) names and describes it
# alike. Arguments: PROGRAM (the built file), EXEC (its name), DESKTOP (the entry, if any),
# PRODUCT, DESCRIPTION, VERSION (major.minor.revision), FILE_VERSION (four parts), COMPONENTS
# (further files the program lists, separated by ","), VALIDATE (desktop-file-validate).
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=QT_QPA_PLATFORM --unset=DISPLAY
                        --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORMTHEME ${PROGRAM} --version
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "${EXEC} --version without a display failed (${code}):\n${out}${err}")
endif()

set(expected "${PRODUCT} ${VERSION}\n${DESCRIPTION}\nCopyright (C) Varnholt.  All rights reserved.\n${EXEC} ${FILE_VERSION}\n")
string(REPLACE "," ";" components "${COMPONENTS}")
foreach(component ${components})
  string(APPEND expected "${component} ${FILE_VERSION}\n")
endforeach()
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "${EXEC} --version says\n${out}\ninstead of\n${expected}")
endif()

if(NOT DESKTOP)
  return()
endif()
file(STRINGS ${DESKTOP} lines)
foreach(key_value "Name=${PRODUCT}" "Comment=${DESCRIPTION}" "Exec=${EXEC}")
  list(FIND lines "${key_value}" at)
  if(at LESS 0)
    message(FATAL_ERROR "${DESKTOP} has no line \"${key_value}\"")
  endif()
endforeach()
execute_process(COMMAND ${VALIDATE} ${DESKTOP} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT code EQUAL 0 OR NOT out STREQUAL "")
  message(FATAL_ERROR "desktop-file-validate rejects ${DESKTOP}:\n${out}")
endif()
