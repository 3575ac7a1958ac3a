# One page's QML module: a static library with its plugin target
# (<target>plugin), built on the globals and the shared widgets. Further
# arguments (QML_FILES, SOURCES, …) go to qt_add_qml_module as they are.
function(vurnal_add_page_module target uri)
  string(REPLACE "." "/" _dir ${uri})
  qt_add_library(${target} STATIC)
  qt_add_qml_module(${target}
    URI ${uri}
    VERSION 1.0
    RESOURCE_PREFIX /qt/qml
    PLUGIN_TARGET ${target}plugin
    OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/${_dir}
    IMPORTS Vurnal.Globals Vurnal.Widgets
    ${ARGN})
  target_link_libraries(${target} PRIVATE Qt6::Core Qt6::Qml Qt6::Quick)
  target_compile_options(${target} PRIVATE ${VURNAL_WARNINGS})
  foreach(_dep vurnal_globalsplugin vurnal_widgetsplugin)
    if(TARGET ${_dep})
      target_link_libraries(${target} PUBLIC ${_dep})
    endif()
  endforeach()
endfunction()
