# quorvex_library(NAME DIR dir [EXCLUDE file...] DEPS ...): a static library of every .cpp in dir.
# Globbing keeps a folder's file list in one place: the folder itself.
function(quorvex_library name)
  cmake_parse_arguments(QL "" "DIR" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${QL_DIR}/*.cpp ${QL_DIR}/*.h ${QL_DIR}/*.qrc)
  foreach(ex IN LISTS QL_EXCLUDE)
    list(REMOVE_ITEM sources ${QL_DIR}/${ex})
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${QL_DEPS})
endfunction()

# Where the test programs leave the reports of their skipped tests for the end of ctest's output.
set(QUORVEX_SKIP_REPORTS ${CMAKE_BINARY_DIR}/Testing/skipped)

# quorvex_report_skips(TEST...): ctest entries of GoogleTest programs whose main is
# RunTestsReportingSkips (tests/support/SkipReport.h): an entry whose every test skipped is
# counted as skipped, and the skipped tests of any entry are listed with their reasons.
function(quorvex_report_skips)
  foreach(test IN LISTS ARGN)
    set_tests_properties(${test} PROPERTIES SKIP_RETURN_CODE 77
      ENVIRONMENT_MODIFICATION "QUORVEX_SKIP_REPORT=set:${QUORVEX_SKIP_REPORTS}/${test}")
  endforeach()
endfunction()

# quorvex_test(NAME DIR dir [QT_MAIN] [PER_ENGINE] DEPS ...): one GoogleTest program of every .cpp
# in dir. QT_MAIN gives it a main that creates a QApplication on the offscreen platform.
# PER_ENGINE runs its io_uring cases ("…/io_uring") as a test of their own, NAME_io_uring, which
# ctest shows as skipped where the kernel refuses io_uring.
function(quorvex_test name)
  cmake_parse_arguments(QT "QT_MAIN;PER_ENGINE" "DIR" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${QT_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${QT_DEPS} quorvex_test_support GTest::gtest)
  if(QT_QT_MAIN)
    target_link_libraries(${name} PRIVATE quorvex_qt_test_main)
  else()
    target_link_libraries(${name} PRIVATE quorvex_test_main)
  endif()
  set(environment "QT_QPA_PLATFORM=offscreen;XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-config;XDG_DATA_HOME=${CMAKE_BINARY_DIR}/test-data;ASAN_OPTIONS=detect_leaks=0:abort_on_error=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  if(QT_PER_ENGINE)
    add_test(NAME ${name} COMMAND ${name} --gtest_filter=-*/io_uring)
    add_test(NAME ${name}_io_uring COMMAND ${name} --gtest_filter=*/io_uring)
    set_tests_properties(${name}_io_uring PROPERTIES TIMEOUT 300 ENVIRONMENT "${environment}")
    quorvex_report_skips(${name}_io_uring)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT 300 ENVIRONMENT "${environment}")
  quorvex_report_skips(${name})
endfunction()

# quorvex_write_layer_links(FILE): one line per target of the tree, "folder target link...",
# with the target's direct links, for scripts/check-layers.
function(quorvex_write_layer_links file)
  set(text "")
  set(dirs ${PROJECT_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${dir})
    foreach(target IN LISTS targets)
      get_target_property(links ${target} LINK_LIBRARIES)
      if(NOT links)
        set(links "")
      endif()
      list(JOIN links " " links)
      string(APPEND text "${folder} ${target} ${links}\n")
    endforeach()
  endwhile()
  file(WRITE ${file} "${text}")
endfunction()
