# The installed game: a read-only prefix played from by an ordinary user, the
# launcher and metainfo validated, the manual page against --help.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND AND TARGET jw_screenshots)
  foreach(check prefix launcher manual)
    add_test(NAME Install.${check}
             COMMAND ${Python3_EXECUTABLE} "${CMAKE_CURRENT_SOURCE_DIR}/install/install_test.py" ${check}
                     "${CMAKE_BINARY_DIR}" "${CMAKE_SOURCE_DIR}")
    set_tests_properties(Install.${check} PROPERTIES TIMEOUT 600)
  endforeach()
endif()
