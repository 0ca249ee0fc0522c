# Helpers shared by every folder of the tree.
include(TarnwickVersion)

# A link item that could name a target must name one: a renamed or missing target fails the
# configure step instead of becoming "-lname" at link time, or nothing at all.
set(CMAKE_LINK_LIBRARIES_ONLY_TARGETS ON)

# tw_add_subdirectories([EXCLUDE dir ...]): adds each sub-folder of the current folder that has a
# CMakeLists.txt, in name order. A sub-folder that holds C or C++ sources but no CMakeLists.txt
# fails the configure step, so code is never left out of the build unseen; a folder of data
# (pictures, fixtures) is passed over.
function(tw_add_subdirectories)
  cmake_parse_arguments(A "" "" "EXCLUDE" ${ARGN})
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    set(folder ${CMAKE_CURRENT_SOURCE_DIR}/${child})
    if(child IN_LIST A_EXCLUDE OR NOT IS_DIRECTORY ${folder})
      continue()
    endif()
    if(EXISTS ${folder}/CMakeLists.txt)
      add_subdirectory(${child})
      continue()
    endif()
    file(GLOB_RECURSE sources ${folder}/*.cpp ${folder}/*.h ${folder}/*.c)
    if(sources)
      list(GET sources 0 first)
      message(FATAL_ERROR "${folder} holds sources (${first}) but no CMakeLists.txt: "
                          "add one, or name the folder in EXCLUDE where its parent builds it")
    endif()
  endforeach()
endfunction()

# tw_publish_headers(target [FILES file ...])
# Makes a target's own headers, and nothing else, includable under their path in the repository
# ("platform/com/ComError.h"): build/include/<target>/<path> links to the target's folder (or to
# each of FILES in it) and becomes the target's public include folder. No target publishes the
# repository root, so code that reaches into a folder it does not link fails to compile.
function(tw_publish_headers target)
  cmake_parse_arguments(P "" "" "FILES" ${ARGN})
  file(RELATIVE_PATH path ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  if(P_FILES)
    file(MAKE_DIRECTORY ${root}/${path})
    foreach(f ${P_FILES})
      get_filename_component(name ${f} NAME)
      file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${f} ${root}/${path}/${name} SYMBOLIC)
    endforeach()
  else()
    get_filename_component(parent ${root}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${path} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# tw_add_test(NAME name [GUI] SOURCES ... LIBS ... [TIMEOUT seconds])
# One GoogleTest executable per area. CTest sees each of its test suites as a test of its own
# ("<name>.<Suite>"), so `ctest -j` spreads them over the cores while a suite's cases share one
# process start (a GUI program's start costs more than most of its cases). The suites are listed
# when ctest starts (cmake/AddTestSuites.cmake), so cases generated at run time are run too.
# GUI tests get a QApplication on the offscreen platform; the others a QCoreApplication.
# The GUI tests save pictures of their windows (build/screenshots): they run after the mark of
# the run's start is set there, and an AFTER_GUI_TESTS program runs once all of them have ended
# (ctest fixtures, so `ctest -j` keeps that order and `ctest -R` brings the GUI tests along).
function(tw_add_test)
  cmake_parse_arguments(T "GUI;AFTER_GUI_TESTS" "NAME;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  if(T_GUI)
    target_link_libraries(${T_NAME} PRIVATE tw_test_main_gui)
  else()
    target_link_libraries(${T_NAME} PRIVATE tw_test_main)
  endif()
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  set(fixtures "")
  if(T_GUI)
    set(fixtures "FIXTURES_REQUIRED;tw_pictures_start;FIXTURES_SETUP;tw_pictures")
  elseif(T_AFTER_GUI_TESTS)
    set(fixtures "FIXTURES_REQUIRED;tw_pictures")
  endif()
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_suites.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"set(TW_PROGRAM [==[$<TARGET_FILE:${T_NAME}>]==])
set(TW_NAME [==[${T_NAME}]==])
set(TW_TIMEOUT ${T_TIMEOUT})
set(TW_DATA [==[${CMAKE_CURRENT_SOURCE_DIR}]==])
set(TW_FIXTURES [==[${fixtures}]==])
include([==[${PROJECT_SOURCE_DIR}/cmake/AddTestSuites.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
