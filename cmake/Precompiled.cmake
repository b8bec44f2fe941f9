# Shared precompiled headers for the libraries and programs outside the tests, which have
# their own: Qt's and the standard library's headers, parsed once per build instead of
# once per source. Two kinds, one holder target each: the window side's (Qt Widgets) and
# the rules side's (Qt Core alone, so that no widget header reaches rules code).

set(_tax_pch_rules <QString> <QStringList> <QStringView> <QList> <QHash> <QDate> <QDateTime>
    <functional> <memory> <optional> <vector>)
set(_tax_pch_forms ${_tax_pch_rules} <QMap> <QPointer> <QColor> <QFont> <QImage> <QWidget> <QPushButton>
    <QLineEdit> <QLabel> <QComboBox> <QCheckBox> <QRadioButton> <QGroupBox> <QPlainTextEdit> <QScrollBar>)

add_library(precompiled_rules STATIC ${CMAKE_CURRENT_LIST_DIR}/precompiled/holder.cpp)
target_link_libraries(precompiled_rules PRIVATE Qt6::Core)
target_precompile_headers(precompiled_rules PRIVATE ${_tax_pch_rules})
add_library(precompiled_forms STATIC ${CMAKE_CURRENT_LIST_DIR}/precompiled/holder.cpp)
target_link_libraries(precompiled_forms PRIVATE Qt6::Widgets)
target_precompile_headers(precompiled_forms PRIVATE ${_tax_pch_forms})

# Whether the target compiles against Qt Widgets: its own link libraries and, through
# them, their interfaces.
function(_tax_compiles_widgets target out)
  get_target_property(libs ${target} LINK_LIBRARIES)
  set(seen "")
  while(libs)
    list(POP_FRONT libs lib)
    if(lib MATCHES "^Qt6::Widgets$")
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    if(NOT TARGET ${lib} OR lib IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${lib})
    get_target_property(more ${lib} INTERFACE_LINK_LIBRARIES)
    if(more)
      list(FILTER more EXCLUDE REGEX "^\\$<")
      list(APPEND libs ${more})
    endif()
  endwhile()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# tax_share_precompiled_headers(dir): every library and program below dir without a
# precompiled header of its own reuses the shared one of its kind.
function(tax_share_precompiled_headers dir)
  set(dirs ${dir})
  while(dirs)
    list(POP_FRONT dirs d)
    get_property(subdirs DIRECTORY ${d} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY ${d} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t IN LISTS targets)
      get_target_property(type ${t} TYPE)
      if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$" OR t MATCHES "^precompiled_")
        continue()
      endif()
      get_target_property(own ${t} PRECOMPILE_HEADERS)
      get_target_property(reused ${t} PRECOMPILE_HEADERS_REUSE_FROM)
      if(own OR reused)
        continue()
      endif()
      _tax_compiles_widgets(${t} widgets)
      if(widgets)
        target_precompile_headers(${t} REUSE_FROM precompiled_forms)
      else()
        target_precompile_headers(${t} REUSE_FROM precompiled_rules)
      endif()
    endforeach()
  endwhile()
endfunction()
