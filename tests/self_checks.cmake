# The game's own self-check and capture switches, registered as CTest tests.
# Each runs build/vesk headless; a self-check must exit 0 and print its report line.
function(vesk_self_check name)
  add_test(NAME self_check.${name} COMMAND vesk ${ARGN} WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(self_check.${name} PROPERTIES
    ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy" TIMEOUT 120)
endfunction()
