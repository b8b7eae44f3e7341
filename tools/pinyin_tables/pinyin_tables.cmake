# vantrell_add_pinyin_tables(<target>)
#
# Generates the pinyin tables from Debian's Unihan readings at build time and
# compiles them into <target>. The header is reachable as
# "core/model/pinyin_tables.h" from <target>'s own sources only.
set(VANTRELL_UNIHAN_READINGS "/usr/share/unicode/Unihan_Readings.txt.bz2"
  CACHE FILEPATH "Unihan readings file (plain or .bz2), from the unicode-data package")

function(vantrell_add_pinyin_tables target)
  set(out_root "${CMAKE_BINARY_DIR}/generated/pinyin")
  set(header "${out_root}/core/model/pinyin_tables.h")
  set(source "${out_root}/core/model/pinyin_tables.cpp")
  add_custom_command(
    OUTPUT "${header}" "${source}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${out_root}/core/model"
    COMMAND vantrell_pinyin_gen "${VANTRELL_UNIHAN_READINGS}" "${header}" "${source}"
            "core/model/pinyin_tables.h"
    DEPENDS vantrell_pinyin_gen "${VANTRELL_UNIHAN_READINGS}"
    COMMENT "Generating pinyin tables from ${VANTRELL_UNIHAN_READINGS}"
    VERBATIM)
  target_sources(${target} PRIVATE "${header}" "${source}")
  target_include_directories(${target} PRIVATE "${out_root}")
endfunction()
