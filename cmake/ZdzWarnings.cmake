# Warnings every target of the project compiles with.
add_library(zdz_warnings INTERFACE)
target_compile_options(zdz_warnings INTERFACE -Wall -Wextra -Wno-unused-parameter)
