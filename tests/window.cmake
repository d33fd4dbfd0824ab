# The game in a real window under Xvfb (skipped when Xvfb or xdotool is missing),
# one X server at a time, since their timing suffers most on a loaded machine:
# a start, a click, a shot and the exit; the window's geometry (fit at any
# zoom, resize, full screen, the stored size); and the first start on desktops
# of either shape.
if(TARGET jadewick)
  add_test(NAME RealWindow.StartClickShotAndClose
           COMMAND bash "${CMAKE_CURRENT_SOURCE_DIR}/scripts/real_window_test.sh" "$<TARGET_FILE:jadewick>"
                   "${JW_TEST_SCRATCH}/real-window")
  add_test(NAME RealWindow.FitsResizesAndMapsClicks
           COMMAND bash "${CMAKE_CURRENT_SOURCE_DIR}/scripts/window_geometry_test.sh" "$<TARGET_FILE:jadewick>"
                   "${JW_TEST_SCRATCH}/window-geometry")
  # The first start on a landscape and on a portrait desktop, on both handhelds.
  set(jw_fill_tests "")
  foreach(run "landscape;1920x1080" "portrait;1080x1920")
    list(GET run 0 shape)
    list(GET run 1 desktop)
    foreach(device 480x640@192 240x320@96)
      string(REGEX REPLACE "^.*@" "" dpi "${device}")
      set(name RealWindow.FillsTheDesktop.${shape}_${dpi})
      add_test(NAME ${name}
               COMMAND bash "${CMAKE_CURRENT_SOURCE_DIR}/scripts/window_fill_test.sh" "$<TARGET_FILE:jadewick>"
                       "${JW_TEST_SCRATCH}/window-fill-${shape}-${dpi}" ${desktop} ${device})
      list(APPEND jw_fill_tests ${name})
    endforeach()
  endforeach()
  add_test(NAME RealWindow.ComposedText
           COMMAND bash "${CMAKE_CURRENT_SOURCE_DIR}/scripts/window_compose_test.sh" "$<TARGET_FILE:jadewick>"
                   "${JW_TEST_SCRATCH}/window-compose")
  # The same through SDL's window, the backend of desktops without X11.
  add_test(NAME RealWindow.Sdl.StartClickShotAndClose
           COMMAND bash "${CMAKE_CURRENT_SOURCE_DIR}/scripts/real_window_test.sh" "$<TARGET_FILE:jadewick>"
                   "${JW_TEST_SCRATCH}/real-window-sdl")
  add_test(NAME RealWindow.Sdl.FitsResizesAndMapsClicks
           COMMAND bash "${CMAKE_CURRENT_SOURCE_DIR}/scripts/window_geometry_test.sh" "$<TARGET_FILE:jadewick>"
                   "${JW_TEST_SCRATCH}/window-geometry-sdl")
  set_tests_properties(RealWindow.Sdl.StartClickShotAndClose RealWindow.Sdl.FitsResizesAndMapsClicks PROPERTIES
    SKIP_RETURN_CODE 77 TIMEOUT 180 RESOURCE_LOCK x_server
    ENVIRONMENT "JW_WINDOW_SYSTEM=sdl;LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/scripts/lsan-desktop.supp")
  # X and SDL keep a few allocations until the process ends; they are not ours.
  set_tests_properties(RealWindow.StartClickShotAndClose RealWindow.FitsResizesAndMapsClicks ${jw_fill_tests}
                       RealWindow.ComposedText PROPERTIES
    SKIP_RETURN_CODE 77 TIMEOUT 180 RESOURCE_LOCK x_server
    ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/scripts/lsan-desktop.supp")
endif()
# The window's end from outside: the X server killed, the client killed
# (xkill), the window destroyed by another client, or a hang-up.
if(TARGET jadewick)
  set(jw_display_loss server xkill hangup)
  set(jw_destroy_tool "")
  if(X11_FOUND)
    add_executable(destroy_window scripts/destroy_window.cpp)
    target_link_libraries(destroy_window PRIVATE PkgConfig::X11 jw_warnings)
    list(APPEND jw_display_loss destroy)
    set(jw_destroy_tool "$<TARGET_FILE:destroy_window>")
  endif()
  foreach(how ${jw_display_loss})
    add_test(NAME RealWindow.DisplayLoss.${how}
             COMMAND bash "${CMAKE_CURRENT_SOURCE_DIR}/scripts/display_loss_test.sh" "$<TARGET_FILE:jadewick>"
                     "${JW_TEST_SCRATCH}/display-loss-${how}" ${how} ${jw_destroy_tool})
    set_tests_properties(RealWindow.DisplayLoss.${how} PROPERTIES
      SKIP_RETURN_CODE 77 TIMEOUT 120 RESOURCE_LOCK x_server
      ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/scripts/lsan-desktop.supp")
  endforeach()
  # SDL's window survives the server's end too.
  add_test(NAME RealWindow.Sdl.DisplayLoss.server
           COMMAND bash "${CMAKE_CURRENT_SOURCE_DIR}/scripts/display_loss_test.sh" "$<TARGET_FILE:jadewick>"
                   "${JW_TEST_SCRATCH}/display-loss-server-sdl" server)
  set_tests_properties(RealWindow.Sdl.DisplayLoss.server PROPERTIES
    SKIP_RETURN_CODE 77 TIMEOUT 120 RESOURCE_LOCK x_server
    ENVIRONMENT "JW_WINDOW_SYSTEM=sdl;LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/scripts/lsan-desktop.supp")
endif()

# The desktop's startup notification: the launch's id on the window, and the
# launch ended once the window shows, or when a second start gives way; and the
# files the two starts wrote, each of them named in the README.
if(TARGET jadewick AND X11_FOUND)
  add_executable(startup_listener scripts/startup_listener.cpp)
  target_link_libraries(startup_listener PRIVATE PkgConfig::X11 jw_warnings)
  add_test(NAME RealWindow.StartupNotification
           COMMAND bash "${CMAKE_CURRENT_SOURCE_DIR}/scripts/startup_notification_test.sh" "$<TARGET_FILE:jadewick>"
                   "${JW_TEST_SCRATCH}/startup-notification" $<TARGET_FILE:startup_listener>
                   "${CMAKE_SOURCE_DIR}/README.md" "${CMAKE_SOURCE_DIR}/data/desktop/${JW_APP_ID}.desktop")
  set_tests_properties(RealWindow.StartupNotification PROPERTIES
    SKIP_RETURN_CODE 77 TIMEOUT 180 RESOURCE_LOCK x_server
    ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/scripts/lsan-desktop.supp")
endif()
