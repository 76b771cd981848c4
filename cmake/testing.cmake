# ov_test(NAME LABEL SOURCES... LIBS...): one GoogleTest binary whose cases carry one ctest label.
function(ov_test name)
  cmake_parse_arguments(T "" "LABEL" "SOURCES;LIBS" ${ARGN})
  if(NOT OV_BUILD_TESTS)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main ov_warnings)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES LABELS ${T_LABEL}
    ENVIRONMENT "OV_SOURCE_DIR=${PROJECT_SOURCE_DIR};OV_BINARY_DIR=${PROJECT_BINARY_DIR};OV_CLIENT_LIB=${OV_CLIENT_OUTPUT_DIR}/libov_client.so")
endfunction()

# Every folder below ROOT is one test binary whose cases carry the folder's name as their label
# (engine, core, protocol, net, visuals, widgets, world, ui, scenario). OV_TEST_LIBS_<label>, where set, replaces LIBS
# for that folder.
function(ov_test_folders root)
  cmake_parse_arguments(T "" "PREFIX" "LIBS" ${ARGN})
  file(GLOB folders LIST_DIRECTORIES true ${root}/*)
  foreach(folder ${folders})
    if(IS_DIRECTORY ${folder})
      get_filename_component(label ${folder} NAME)
      file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp)
      set(libs ${T_LIBS})
      if(DEFINED OV_TEST_LIBS_${label})
        set(libs ${OV_TEST_LIBS_${label}})
      endif()
      if(sources)
        ov_test(${T_PREFIX}_${label}_tests LABEL ${label} SOURCES ${sources} LIBS ${libs})
      endif()
    endif()
  endforeach()
endfunction()

# Debian's libspdlog exports its own instances of fmt's internals, and a process resolves fmt's calls to the first
# instance in its load order. The engine loads the library with the library's dependencies in the library's order,
# spdlog before fmt, so there fmt's calls reach spdlog's instances. A test or fuzz program that runs the library's
# code in-process puts both at the head of its own load order, in that order, so that it runs what the engine runs
# rather than whatever its own links happen to pull in first.
function(ov_link_logging_like_the_library target)
  target_link_options(${target} PRIVATE "LINKER:--push-state,--no-as-needed"
    "$<TARGET_LINKER_FILE:spdlog::spdlog>" "$<TARGET_LINKER_FILE:fmt::fmt>" "LINKER:--pop-state")
endfunction()
