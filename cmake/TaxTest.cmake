# add_tax_test(name SOURCES a.cpp b.cpp DEPENDS lib1 lib2)
# One test program per module; its main (tests/support) starts an offscreen Qt application.
function(add_tax_test name)
  cmake_parse_arguments(T "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE testsupport ${T_DEPENDS})
  target_precompile_headers(${name} REUSE_FROM testsupport)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C;TZ=America/New_York"
    TIMEOUT 600)
endfunction()
