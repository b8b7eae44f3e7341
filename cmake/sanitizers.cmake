if(VANTRELL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Fuzzing instruments every library for coverage; only the fuzz targets link
# libFuzzer's driver.
if(VANTRELL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VANTRELL_FUZZ needs clang (the fuzz preset uses clang++-16)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
  # clang 16 implements what libstdc++'s <expected> needs (conditionally
  # trivial special members) but still announces the older concepts level,
  # for which the header hides std::expected.
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-D__cpp_concepts=202002L>
                      $<$<COMPILE_LANGUAGE:CXX>:-Wno-builtin-macro-redefined>)
endif()
