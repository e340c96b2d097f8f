# Warnings as errors for our own code only; generated and third-party headers come in as SYSTEM includes.
#
# GCC's flow-sensitive warnings misfire at -O2 and above: inlined standard-library code (string, vector and
# memcpy paths) gets analysed along paths the program can never take, and GCC 12 reports array-bounds,
# stringop-overflow, maybe-uninitialized and restrict faults inside libstdc++ (one in SaveBufferTest.cpp's
# vector code, others in string appends). In the optimised build types these four stay warnings, so a Release
# tree builds; every other warning is still an error there, and the Debug build that the test command and CI
# use keeps all of them as errors.
set(KR_OPTIMISED_ONLY "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
function(kr_set_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror -Wno-missing-field-initializers)
  foreach(flaky array-bounds stringop-overflow maybe-uninitialized restrict)
    target_compile_options(${target} PRIVATE "$<${KR_OPTIMISED_ONLY}:-Wno-error=${flaky}>")
  endforeach()
endfunction()
