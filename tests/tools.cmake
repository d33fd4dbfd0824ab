# The tests of the installation data also run the generator and its parts.
if(TARGET tests_tools AND TARGET jw_datagen)
  target_link_libraries(tests_tools PRIVATE jw_datagen_lib)
  target_compile_definitions(tests_tools PRIVATE JW_DATAGEN="$<TARGET_FILE:jw_datagen>"
                                                 JW_FONT_DIR="${JW_DATA_FONT_DIR}")
endif()
