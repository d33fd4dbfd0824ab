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
# The window's end from outside: the X server killed, or a hang-up.
if(TARGET jadewick)
  foreach(how server hangup)
    add_test(NAME RealWindow.DisplayLoss.${how}
             COMMAND bash "${CMAKE_CURRENT_SOURCE_DIR}/scripts/display_loss_test.sh" "$<TARGET_FILE:jadewick>"
                     "${JW_TEST_SCRATCH}/display-loss-${how}" ${how})
    set_tests_properties(RealWindow.DisplayLoss.${how} PROPERTIES
      SKIP_RETURN_CODE 77 TIMEOUT 120
      ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/scripts/lsan-desktop.supp")
  endforeach()
endif()
