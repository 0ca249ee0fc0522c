# Installs the build into a new temporary prefix and checks what landed there; removed again
# at the end. Arguments: BUILD_DIR, VALIDATE (desktop-file-validate), EXPECTED_VERSION.
function(fail)
  file(REMOVE_RECURSE ${prefix})
  message(FATAL_ERROR ${ARGN})
endfunction()

function(run_console out_var code_var)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${prefix}/bin/tarnwick --version
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
  set(${out_var} "${out}${err}" PARENT_SCOPE)
  set(${code_var} "${code}" PARENT_SCOPE)
endfunction()

execute_process(COMMAND mktemp -d /tmp/tw-install-XXXXXX OUTPUT_VARIABLE prefix OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT IS_DIRECTORY "${prefix}")
  message(FATAL_ERROR "no temporary folder for the prefix")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT code EQUAL 0)
  fail("cmake --install failed:\n${out}")
endif()

include(GNUInstallDirs)
set(folder ${prefix}/${CMAKE_INSTALL_LIBDIR}/tarnwick)
foreach(file ${folder}/tarnwick ${folder}/obdesigner ${folder}/cvcryptui ${folder}/cvbugreport
             ${folder}/libcvcomm121.so ${folder}/libcvmime10.so
             ${folder}/resources/html/default.htm ${folder}/resources/html/connected.htm
             ${folder}/resources/avis/process.avi ${prefix}/bin/tarnwick ${prefix}/bin/obdesigner
             ${prefix}/bin/cvcryptui ${prefix}/bin/cvbugreport
             ${prefix}/share/applications/tarnwick.desktop ${prefix}/share/applications/cvcryptui.desktop
             ${prefix}/share/applications/cvbugreport.desktop ${prefix}/share/icons/hicolor/48x48/apps/tarnwick.png)
  if(NOT EXISTS ${file})
    fail("not installed: ${file}")
  endif()
endforeach()

foreach(entry tarnwick cvcryptui cvbugreport)
  execute_process(COMMAND ${VALIDATE} ${prefix}/share/applications/${entry}.desktop
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT code EQUAL 0 OR NOT out STREQUAL "")
    fail("desktop-file-validate rejects ${entry}.desktop:\n${out}")
  endif()
endforeach()

# The installed console, started through its link in bin, loads both components from its own folder.
run_console(out code)
if(NOT code EQUAL 0)
  fail("the installed tarnwick --version failed (${code}):\n${out}")
endif()
string(REPLACE "." "\\." version_pattern "${EXPECTED_VERSION}")
foreach(line "\ntarnwick ${version_pattern}\n" "\nlibcvcomm121\\.so ${version_pattern}\n"
             "\nlibcvmime10\\.so ${version_pattern}\n")
  if(NOT out MATCHES "${line}")
    fail("the installed tarnwick --version does not say \"${line}\":\n${out}")
  endif()
endforeach()

# Without a component the same start fails and names what is missing.
file(REMOVE ${folder}/libcvmime10.so)
run_console(out code)
if(code EQUAL 0 OR NOT out MATCHES "libcvmime10\\.so not found")
  fail("without libcvmime10.so the installed tarnwick --version still passes (${code}):\n${out}")
endif()

file(REMOVE_RECURSE ${prefix})
