# Gives a fresh build folder the test times of an earlier run, in the file where ctest keeps its own.
# With them it starts the longest tests first; once it has run, it keeps that file up to date itself.
function(seed_test_durations list)
  set(costs ${PROJECT_BINARY_DIR}/Testing/Temporary/CTestCostData.txt)
  if(EXISTS ${costs})
    return()
  endif()
  file(STRINGS ${list} rows REGEX "^[0-9]")
  set(content "")
  foreach(row ${rows})
    # ctest's own lines are "name runs seconds".
    string(REGEX REPLACE "^([0-9.]+) +([^ ]+)$" "\\2 1 \\1" entry "${row}")
    string(APPEND content "${entry}\n")
  endforeach()
  file(WRITE ${costs} "${content}---\n")
endfunction()
