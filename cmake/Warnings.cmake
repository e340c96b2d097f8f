# Warnings as errors for our own code only; generated and third-party headers come in as SYSTEM includes.
function(kr_set_warnings target)
  # GCC 12 reports false -Wrestrict warnings inside libstdc++ string code at -O3; they stay warnings.
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror -Wno-missing-field-initializers
                         -Wno-error=restrict)
endfunction()
