# Warning flags and the numeric rules every target of the project follows.
add_library(orbitscope_warnings INTERFACE)
target_compile_options(orbitscope_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
  # GCC 12 reports string assignments from literals as overlapping copies (a known false alarm).
  $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>
  # The orbit arithmetic must stay exactly as written: no fused or reordered operations.
  -ffp-contract=off -fno-fast-math
  $<$<BOOL:${ORBITSCOPE_WERROR}>:-Werror>)
