# The game in a real window under Xvfb (skipped when Xvfb or xdotool is missing).
if(TARGET jadewick)
  add_test(NAME RealWindow.StartClickShotAndClose
           COMMAND bash "${CMAKE_CURRENT_SOURCE_DIR}/scripts/real_window_test.sh" "$<TARGET_FILE:jadewick>"
                   "${JW_TEST_SCRATCH}/real-window")
  # X and SDL keep a few allocations until the process ends; they are not ours.
  set_tests_properties(RealWindow.StartClickShotAndClose PROPERTIES
    SKIP_RETURN_CODE 77 TIMEOUT 120
    ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/scripts/lsan-desktop.supp")
endif()
