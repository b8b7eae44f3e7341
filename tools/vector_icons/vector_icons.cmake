# vantrell_add_vector_icons(<target>)
#
# Generates the built-in vector icon table from Debian's fonts-fork-awesome
# (its SVG font, catalogue and style sheets) at build time and compiles it
# into <target>.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(VANTRELL_FORK_AWESOME_SVG "/usr/share/fonts/svg/fork-awesome/forkawesome-webfont.svg"
    CACHE FILEPATH "The SVG font of fonts-fork-awesome")
set(VANTRELL_FORK_AWESOME_DIR "/usr/share/fonts-fork-awesome"
    CACHE PATH "The catalogue and style sheets of fonts-fork-awesome")

function(vantrell_add_vector_icons target)
  set(out_root "${CMAKE_BINARY_DIR}/generated/vector_icons")
  set(script "${CMAKE_SOURCE_DIR}/tools/vector_icons/generate_vector_icons.py")
  set(source "${out_root}/vector_icon_table.cpp")
  set(inputs
    "${VANTRELL_FORK_AWESOME_SVG}"
    "${VANTRELL_FORK_AWESOME_DIR}/icons.yml"
    "${VANTRELL_FORK_AWESOME_DIR}/css/fork-awesome.css"
    "${VANTRELL_FORK_AWESOME_DIR}/css/v5-compat.css")
  foreach(input IN LISTS inputs)
    if(NOT EXISTS "${input}")
      message(FATAL_ERROR "${input} is missing: install fonts-fork-awesome (scripts/setup)")
    endif()
  endforeach()
  add_custom_command(
    OUTPUT "${source}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${out_root}"
    COMMAND Python3::Interpreter "${script}" ${inputs} "${source}"
    DEPENDS "${script}" ${inputs}
    COMMENT "Generating the vector icon table"
    VERBATIM)
  target_sources(${target} PRIVATE "${source}")
endfunction()
