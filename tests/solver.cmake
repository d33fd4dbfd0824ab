# The solver's features in headless runs of the real program: winnable deals
# on and off for twenty seeds, and a dead end undone as far as the no-moves
# question says.
if(TARGET jadewick AND TARGET jw_plan_game)
  find_package(Python3 COMPONENTS Interpreter)
  if(Python3_Interpreter_FOUND)
    add_executable(jw_check_deal "${CMAKE_CURRENT_SOURCE_DIR}/scripts/CheckDeal.cpp")
    target_link_libraries(jw_check_deal PRIVATE jadewick_core jw_warnings)
    add_test(NAME SolverRuns.WinnableDealsAndADeadEnd
             COMMAND ${Python3_EXECUTABLE} "${CMAKE_CURRENT_SOURCE_DIR}/scripts/solver_runs.py"
                     $<TARGET_FILE:jadewick> $<TARGET_FILE:jw_check_deal> $<TARGET_FILE:jw_plan_game>
                     "${CMAKE_BINARY_DIR}/solver-runs")
    set_tests_properties(SolverRuns.WinnableDealsAndADeadEnd PROPERTIES TIMEOUT 600)
  endif()
endif()
