# Preprocesses a file that includes HEADER against the include trees ROOTS
# ("|"-separated) and checks that the header is missing (EXPECT=missing) or
# found (EXPECT=found). Run by the layer tests: cmake -D... -P this file.
string(REPLACE "|" ";" roots "${ROOTS}")
set(flags)
foreach(root ${roots})
  list(APPEND flags -I${root})
endforeach()
string(MAKE_C_IDENTIFIER "${HEADER}" probe_name)
set(probe ${WORK}/${probe_name}_${EXPECT}.cpp)
file(WRITE ${probe} "#include \"${HEADER}\"\n")
execute_process(COMMAND ${COMPILER} -E ${flags} ${probe}
  OUTPUT_QUIET ERROR_VARIABLE errors)
string(FIND "${errors}" "${HEADER}: No such file" at)
if(EXPECT STREQUAL "missing" AND at EQUAL -1)
  message(FATAL_ERROR "${HEADER} can be included from this layer:\n${errors}")
elseif(EXPECT STREQUAL "found" AND NOT at EQUAL -1)
  message(FATAL_ERROR "${HEADER} is not found from this layer:\n${errors}")
endif()
