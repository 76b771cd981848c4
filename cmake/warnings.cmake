# One set of warnings for every target of ours; a warning is an error.
add_library(ov_warnings INTERFACE)
target_compile_options(ov_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Werror -Wnon-virtual-dtor -Woverloaded-virtual -Wimplicit-fallthrough
  # Designated initialisers leave the rest at their defaults on purpose (content tables, records).
  -Wno-missing-field-initializers
  # Game arithmetic is exact: no fused multiply-add contraction, no fast-math.
  -ffp-contract=off -fno-fast-math)
