# Runs the include checker on a fixture tree that breaks the rules and passes only when the
# checker fails with exit code EXIT and prints every EXPECT (a list of plain strings).
execute_process(COMMAND ${CHECKER} --root ${ROOT} --matrix ${ROOT}/layers.txt
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(all "${out}${err}")
message("${all}")
if(NOT rc EQUAL EXIT)
  message(FATAL_ERROR "expected exit code ${EXIT}, got ${rc}")
endif()
foreach(text IN LISTS EXPECT)
  string(FIND "${all}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the checker did not say: ${text}")
  endif()
endforeach()
