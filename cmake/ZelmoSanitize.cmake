# ZELMO_SANITIZE=<list> (e.g. address,undefined) builds everything, tests and
# tools included, with those sanitizers. Undefined behaviour aborts instead
# of printing and going on, so a test that meets it fails.
set(ZELMO_SANITIZE "" CACHE STRING "Sanitizers to build with, as for -fsanitize= (e.g. address,undefined)")

if(ZELMO_SANITIZE)
  set(sanitize_flags -fsanitize=${ZELMO_SANITIZE} -fno-omit-frame-pointer)
  string(REPLACE "," ";" sanitizers "${ZELMO_SANITIZE}")
  if("undefined" IN_LIST sanitizers)
    list(APPEND sanitize_flags -fno-sanitize-recover=undefined)
  endif()
  add_compile_options(${sanitize_flags})
  add_link_options(${sanitize_flags})
endif()

# What the sanitizers' run-time reads in tests: leaks only the suppression
# file names (those inside Qt and the system's libraries) are let through.
function(zelmo_sanitize_test_env out)
  set(env)
  if(ZELMO_SANITIZE)
    list(APPEND env
      "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
      "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  endif()
  set(${out} ${env} PARENT_SCOPE)
endfunction()
