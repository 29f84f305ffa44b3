# vorn_library(NAME [DIRS dirs...] [EXCLUDE dirs...] [DEPS libs...])
# One static library per subsystem, made of every .cpp/.c under the current folder (or under DIRS, relative to it),
# less the EXCLUDE folders, so adding a file needs no CMake edit.
function(vorn_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;EXCLUDE;DEPS" ${ARGN})
  set(roots "")
  foreach(dir ${ARG_DIRS})
    list(APPEND roots ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
  endforeach()
  if(NOT roots)
    set(roots ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  set(sources "")
  foreach(root ${roots})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${root}/*.cpp ${root}/*.c)
    list(APPEND sources ${found})
  endforeach()
  foreach(dir ${ARG_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${dir}/")
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# vorn_test_code_options(TARGET)
# In the sanitizer builds the tests' own code (fixtures and assertions) is compiled without optimisation: it runs
# briefly, while optimising gtest's expanded assertions under the sanitizers' checks costs more than half of those
# builds' compile time. The code under test keeps the build's optimisation.
function(vorn_test_code_options target)
  if(VORN_SANITIZE OR VORN_TSAN)
    target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-O0>)
  endif()
endfunction()

# vorn_tests(NAME [DEPS libs...])
# One test program per folder of tests/, made of every .cpp directly in it; each test runs as its own process.
# Programs named in VORN_THREADED_TEST_PROGRAMS are labelled "threads" and built by the target threaded_tests,
# which is all the ThreadSanitizer build makes (scripts/test-threads.sh). Each test takes slots of the resource
# "cpus" that the test command hands ctest (scripts/cpu-slots.sh): one for a test of a program named in
# VORN_PACED_TEST_PROGRAMS, two for any other.
function(vorn_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources} ${PROJECT_SOURCE_DIR}/cmake/TestEnvironment.cpp)
  target_compile_definitions(${name} PRIVATE VORN_BUILD_DIR_DEFAULT="${PROJECT_BINARY_DIR}")
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} vorn_test_support GTest::gtest GTest::gmock GTest::gtest_main pthread)
  vorn_test_code_options(${name})
  set(properties ENVIRONMENT "VORN_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/data")
  if(name IN_LIST VORN_THREADED_TEST_PROGRAMS)
    add_dependencies(threaded_tests ${name})
    list(APPEND properties LABELS threads)
  endif()
  if(name IN_LIST VORN_PACED_TEST_PROGRAMS)
    # A test of the game's runs makes up to fourteen of them, each waiting for one of the machine's places
    # (tests/apps/zentarok/RunSlot.h) while other copies of the suite hold them: ctest's last resort against a
    # hang is longer for it than the command's default. Each run has its own guard against a hang.
    list(APPEND properties RESOURCE_GROUPS cpus:1 TIMEOUT 3600)
  else()
    list(APPEND properties RESOURCE_GROUPS cpus:2)
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${properties})
endfunction()
