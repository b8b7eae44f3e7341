# vantrell_add_html_entities(<target>)
#
# Generates the table of the HTML standard's named character references from
# Python's html.entities at build time and compiles it into <target>.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

function(vantrell_add_html_entities target)
  set(out_root "${CMAKE_BINARY_DIR}/generated/html_entities")
  set(script "${CMAKE_SOURCE_DIR}/tools/html_entities/generate_html_entities.py")
  set(source "${out_root}/html_entities_table.cpp")
  add_custom_command(
    OUTPUT "${source}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${out_root}"
    COMMAND Python3::Interpreter "${script}" "${source}"
    DEPENDS "${script}"
    COMMENT "Generating the HTML named character references"
    VERBATIM)
  target_sources(${target} PRIVATE "${source}")
endfunction()
