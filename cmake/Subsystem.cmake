# One static library per source folder; every .cpp below the folder belongs to it,
# so adding a file needs no CMake edit (re-run of the configure step is automatic).
function(zm_library name folder)
  cmake_parse_arguments(ARG "" "" "DEPS;PACKAGES" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.c)
  if(NOT srcs)
    # A folder without sources yet still yields a target, so dependents link.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS} ${ARG_PACKAGES})
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} ${ARG_PACKAGES})
endfunction()

# One test program per tests/ folder, linked against the named libraries. Every test has a
# time limit (TIMEOUT seconds, 300 unless given), so a hung test fails instead of holding CI.
function(zm_test_suite folder)
  cmake_parse_arguments(ARG "" "TIMEOUT" "LIBS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  set(exe test_${folder})
  add_executable(${exe} ${srcs})
  target_link_libraries(${exe} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${exe} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(${exe} PRIVATE
    ZM_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/${folder}/data"
    ZM_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    ZM_BINARY_DIR="${PROJECT_BINARY_DIR}")
  if(ZM_SANITIZE)
    target_sources(${exe} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/sanitizer_defaults.cpp)
  endif()
  # Listing the tests loads the whole program: on a loaded machine that takes far longer than
  # the default 5 seconds.
  gtest_discover_tests(${exe} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT "ZM_TEST_TMP=${CMAKE_CURRENT_BINARY_DIR}/tmp_${folder}" TIMEOUT ${ARG_TIMEOUT})
endfunction()
