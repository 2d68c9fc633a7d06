# A test with no TIMEOUT of its own gets ctest's default of none at all: a
# test program that hangs (a message box nobody presses, a worker thread that
# never ends) would then hold the whole suite until CI gives up on it.
#
# tarnova_default_timeout(SECONDS) gives every test of the calling folder that
# has no TIMEOUT when the folder's CMakeLists.txt ends this one, so tests
# added later, by a helper or by a plain add_test, get one without knowing of
# it. A test that needs longer sets its own TIMEOUT; that one is kept. The
# first call in a folder decides its default.
function(tarnova_default_timeout seconds)
  get_property(deferred DIRECTORY PROPERTY TARNOVA_DEFAULT_TIMEOUT)
  if(deferred)
    return()
  endif()
  set_property(DIRECTORY PROPERTY TARNOVA_DEFAULT_TIMEOUT ${seconds})
  cmake_language(DEFER CALL _tarnova_fill_timeouts)
endfunction()

function(_tarnova_fill_timeouts)
  get_property(seconds DIRECTORY PROPERTY TARNOVA_DEFAULT_TIMEOUT)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test ${tests})
    get_test_property(${test} TIMEOUT timeout)
    if(NOT timeout)
      set_tests_properties(${test} PROPERTIES TIMEOUT ${seconds})
    endif()
  endforeach()
endfunction()

# Seconds, with room for a machine that is busy with other work: a test
# that passes takes a fraction of these. On two cores with a load of 15 to
# 20 from other programs, the slowest ordinary Wine test took 41 s, the
# slowest end-to-end test 140 s, the native picture tests 76 s.
set(TARNOVA_NATIVE_TIMEOUT 300)  # sanitizers make the picture tests slow
set(TARNOVA_WINE_TIMEOUT 180)
set(TARNOVA_E2E_TIMEOUT 300)
