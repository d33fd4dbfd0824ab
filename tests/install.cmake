# The installed game: a packager's Release build staged below DESTDIR with the
# prefix /usr, what goes where, played from a read-only copy as an ordinary
# user; the launcher and the metainfo validated, the manual page against
# --help, the program's hardening, the manifest that uninstalls, and the
# README's words on both.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND AND TARGET jw_screenshots)
  set(jw_install_test "${CMAKE_CURRENT_SOURCE_DIR}/install/install_test.py")
  add_test(NAME Install.stage
           COMMAND ${Python3_EXECUTABLE} "${jw_install_test}" stage "${CMAKE_BINARY_DIR}" "${CMAKE_SOURCE_DIR}")
  # The packager's build is not sanitised; nothing of this build's environment reaches it.
  set_tests_properties(Install.stage PROPERTIES TIMEOUT 1800 FIXTURES_SETUP jw_package
                       ENVIRONMENT "ASAN_OPTIONS=;UBSAN_OPTIONS=")
  foreach(check prefix launcher manual hardening uninstall readme)
    add_test(NAME Install.${check}
             COMMAND ${Python3_EXECUTABLE} "${jw_install_test}" ${check} "${CMAKE_BINARY_DIR}" "${CMAKE_SOURCE_DIR}")
    set_tests_properties(Install.${check} PROPERTIES TIMEOUT 600 FIXTURES_REQUIRED jw_package)
  endforeach()
endif()
