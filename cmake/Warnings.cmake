# Warnings as errors for our own code only; generated and third-party headers come in as SYSTEM includes.
function(kr_set_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror -Wno-missing-field-initializers)
endfunction()
