# The include order of the layers, checked over the sources and their tests.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  add_test(NAME Layers.IncludesRunOneWay
           COMMAND ${Python3_EXECUTABLE} "${CMAKE_CURRENT_SOURCE_DIR}/check_layers.py" "${CMAKE_SOURCE_DIR}"
                   ${JW_LAYER_GRAPH})
endif()
