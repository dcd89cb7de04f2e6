# Run by the test "fuzz.builds": configures a clang build of the tree with
# the fuzz target in BINARY, builds that target alone and runs it over
# fuzz/seeds, so that a tree whose fuzz target no longer builds or stops on
# a seed fails the test suite. -DSOURCE=<tree> -DBINARY=<folder> -DCXX=<clang++>
foreach(var SOURCE BINARY CXX)
  if(NOT ${var})
    message(FATAL_ERROR "fuzz/check.cmake needs -D${var}=...")
  endif()
endforeach()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "failed (${result}): ${ARGN}")
  endif()
endfunction()

run(${CMAKE_COMMAND} -S ${SOURCE} -B ${BINARY} -G Ninja -Wno-dev -DZELMO_FUZZ=ON -DCMAKE_CXX_COMPILER=${CXX})
# Two jobs: the suite runs beside it.
run(${CMAKE_COMMAND} --build ${BINARY} --target zelmo_fuzz_backup -j 2)
run(${BINARY}/fuzz/zelmo_fuzz_backup -runs=0 ${SOURCE}/fuzz/seeds)
run(${CMAKE_COMMAND} --build ${BINARY} --target zelmo_fuzz_snapshot -j 2)
run(${BINARY}/fuzz/zelmo_fuzz_snapshot -runs=0 ${SOURCE}/fuzz/snapshot_seeds)
