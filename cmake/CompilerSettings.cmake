# SPDX-License-Identifier: GPL-3.0-or-later
# Warnings and sanitizers shared by every target of the tree.
add_compile_options(-Wall -Wextra -Wshadow)

if(PDFBG_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(PDFBG_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# libFuzzer targets under fuzz/ (clang only). Every library they reach is built with
# coverage instrumentation and ASan/UBSan, so the fuzzer sees inside the core and the
# dialog; only the fuzz programs themselves link the fuzzer's main.
option(PDFBG_FUZZ "Build the libFuzzer targets under fuzz/ (needs clang)" OFF)
if(PDFBG_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "PDFBG_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
