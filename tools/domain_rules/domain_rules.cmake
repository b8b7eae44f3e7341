# vantrell_add_domain_rules(<target>)
#
# Generates the built-in domain rules document from Debian's public suffix
# list at build time and compiles it into <target>, which declares
# `domain_rules_document()` in its own header.
set(VANTRELL_PUBLIC_SUFFIX_LIST "/usr/share/publicsuffix/public_suffix_list.dat"
  CACHE FILEPATH "Public suffix list, from the publicsuffix package")

function(vantrell_add_domain_rules target)
  execute_process(COMMAND dpkg-query -W -f=\${Version} publicsuffix
    OUTPUT_VARIABLE list_version ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT list_version)
    set(list_version "unknown")
  endif()
  set(out_root "${CMAKE_BINARY_DIR}/generated/domain_rules")
  set(source "${out_root}/domain_rules_document.cpp")
  add_custom_command(
    OUTPUT "${source}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${out_root}"
    COMMAND vantrell_domain_rules_gen "${VANTRELL_PUBLIC_SUFFIX_LIST}" "${list_version}" "${source}"
    DEPENDS vantrell_domain_rules_gen "${VANTRELL_PUBLIC_SUFFIX_LIST}"
    COMMENT "Generating domain rules from ${VANTRELL_PUBLIC_SUFFIX_LIST}"
    VERBATIM)
  target_sources(${target} PRIVATE "${source}")
endfunction()
