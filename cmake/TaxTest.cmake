# The time limit of every test, in seconds: the one ctest applies (tax_test_limits gives
# it to every test of a folder; the scripts pass none of their own).
set(TAX_TEST_TIMEOUT 600)

# add_tax_test(name SOURCES a.cpp b.cpp DEPENDS lib1 lib2)
# One test program per module; its main (tests/support) starts an offscreen Qt application.
function(add_tax_test name)
  cmake_parse_arguments(T "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE testsupport ${T_DEPENDS})
  target_precompile_headers(${name} REUSE_FROM testsupport)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C;TZ=America/New_York")
endfunction()

# tax_test_limits(): every test of the calling folder gets TAX_TEST_TIMEOUT.
function(tax_test_limits)
  get_property(tests DIRECTORY PROPERTY TESTS)
  set_tests_properties(${tests} PROPERTIES TIMEOUT ${TAX_TEST_TIMEOUT})
endfunction()
