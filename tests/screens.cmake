# The screens driven end to end: the game runs headless through the scripts of
# tests/screens/scripts/, on both device screens and two of other shapes, in
# both orientations. The shots stay in build/<dir>/screens-runs/<test>/ for a look;
# those with a picture in tests/screens/references/<test>/ must equal it
# (scripts/shots.sh reviews and accepts them).
if(TARGET jadewick)
  # Deals a run's board and plans where its script taps.
  add_executable(jw_plan_game "${CMAKE_CURRENT_SOURCE_DIR}/scripts/PlanGame.cpp")
  target_link_libraries(jw_plan_game PRIVATE jadewick_core jw_warnings)
  # The program's own tests play planned games too.
  if(TARGET tests_app)
    target_compile_definitions(tests_app PRIVATE JW_PLAN_GAME="$<TARGET_FILE:jw_plan_game>")
    add_dependencies(tests_app jw_plan_game)
  endif()
  find_package(Python3 COMPONENTS Interpreter)
  if(Python3_Interpreter_FOUND)
    set(jw_screen_scripts "${CMAKE_CURRENT_SOURCE_DIR}/screens/scripts")
    # One run of scripts on a device with a stored orientation; LANG chooses the
    # language of its first start.
    function(jw_screen_run name device angle lang scripts)
      add_test(NAME ${name}
               COMMAND ${Python3_EXECUTABLE} "${jw_screen_scripts}/run_scripts.py"
                       --planner $<TARGET_FILE:jw_plan_game>
                       --references "${CMAKE_CURRENT_SOURCE_DIR}/screens/references/${name}" $<TARGET_FILE:jadewick>
                       "${CMAKE_BINARY_DIR}/screens-runs/${name}" ${device} ${angle} ${scripts})
      set_tests_properties(${name} PROPERTIES TIMEOUT 600 ENVIRONMENT "LANG=${lang}")
    endfunction()
    # The two handhelds, and two screens of other shapes that are landscape
    # devices (turned for the portrait runs).
    foreach(run "portrait;240x320@96;0" "landscape;240x320@96;90" "portrait;480x640@192;0"
                "landscape;480x640@192;270" "landscape;800x480@192;0" "portrait;800x480@192;90"
                "landscape;320x240@96;0" "portrait;320x240@96;270")
      list(GET run 0 orientation)
      list(GET run 1 device)
      list(GET run 2 angle)
      string(REGEX REPLACE "^.*@" "" dpi "${device}")
      set(name screens_run_${orientation}_${dpi})
      file(GLOB scripts "${jw_screen_scripts}/${orientation}/*.txt")
      list(SORT scripts)
      if(NOT device MATCHES "^(240x320|480x640)@")
        string(REGEX REPLACE "@.*$" "" size "${device}")
        set(name screens_run_${orientation}_${size}_${dpi})
        # A script that turns the screen knows the handheld's own shape.
        foreach(script ${scripts})
          file(STRINGS "${script}" turns REGEX "^turned ")
          if(turns)
            list(REMOVE_ITEM scripts "${script}")
          endif()
        endforeach()
      endif()
      jw_screen_run(${name} ${device} ${angle} C "${scripts}")
    endforeach()
    # The tours in every shipped translation, chosen at the first start by LANG,
    # on both handhelds in both orientations.
    foreach(language de_DE fr_FR es_ES ru_RU)
      string(SUBSTRING "${language}" 0 2 code)
      foreach(run "portrait;240x320@96;0" "landscape;240x320@96;90" "portrait;480x640@192;0"
                  "landscape;480x640@192;270")
        list(GET run 0 orientation)
        list(GET run 1 device)
        list(GET run 2 angle)
        string(REGEX REPLACE "^.*@" "" dpi "${device}")
        set(name screens_tour_${code}_${orientation}_${dpi})
        file(GLOB scripts "${jw_screen_scripts}/languages/${orientation}/*.txt")
        list(SORT scripts)
        jw_screen_run(${name} ${device} ${angle} ${language}.UTF-8 "${scripts}")
      endforeach()
    endforeach()
    # Every shipped layout in its preview and on the board, on both handhelds
    # in both orientations.
    foreach(run "portrait;240x320@96;0" "landscape;240x320@96;90" "portrait;480x640@192;0"
                "landscape;480x640@192;270")
      list(GET run 0 orientation)
      list(GET run 1 device)
      list(GET run 2 angle)
      string(REGEX REPLACE "^.*@" "" dpi "${device}")
      file(GLOB scripts "${jw_screen_scripts}/layouts/${orientation}/*.txt")
      list(SORT scripts)
      jw_screen_run(screens_layouts_${orientation}_${dpi} ${device} ${angle} C "${scripts}")
    endforeach()
    # A game won and watched again, and a game played with the keyboard
    # against the same moves made with taps: on both handhelds, each turned
    # once.
    foreach(run "portrait;240x320@96;0" "landscape;480x640@192;270" "portrait;480x640@192;0"
                "landscape;240x320@96;90")
      list(GET run 0 orientation)
      list(GET run 1 device)
      list(GET run 2 angle)
      string(REGEX REPLACE "^.*@" "" dpi "${device}")
      set(name screens_replay_${orientation}_${dpi})
      file(GLOB scripts "${jw_screen_scripts}/replay/${orientation}/*.txt")
      list(SORT scripts)
      jw_screen_run(${name} ${device} ${angle} C "${scripts}")
    endforeach()
  endif()
endif()
