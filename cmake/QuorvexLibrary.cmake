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

# quorvex_test(NAME DIR dir [QT_MAIN] DEPS ...): one GoogleTest program of every .cpp in dir.
# QT_MAIN gives it a main that creates a QApplication on the offscreen platform.
function(quorvex_test name)
  cmake_parse_arguments(QT "QT_MAIN" "DIR" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${QT_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${QT_DEPS} quorvex_test_support GTest::gtest)
  if(QT_QT_MAIN)
    target_link_libraries(${name} PRIVATE quorvex_qt_test_main)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT 300
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-config;XDG_DATA_HOME=${CMAKE_BINARY_DIR}/test-data;ASAN_OPTIONS=detect_leaks=0:abort_on_error=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endfunction()
