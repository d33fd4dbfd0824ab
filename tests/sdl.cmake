# The SDL backend's own tests: they link the window backend, which the
# per-folder test programs do not.
file(GLOB sdl_test_srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/sdl/*.cpp")
if(sdl_test_srcs)
  add_executable(tests_sdl ${sdl_test_srcs})
  target_include_directories(tests_sdl PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
  target_link_libraries(tests_sdl PRIVATE jadewick_sdl jadewick_core jw_warnings PkgConfig::SDL2
                                          GTest::gtest GTest::gtest_main)
  gtest_discover_tests(tests_sdl DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
endif()
