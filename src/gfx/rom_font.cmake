# The 14- and 16-row ROM fonts are rendered from the Terminus bitmap font (SIL Open Font License,
# Debian package xfonts-terminus) when the project is built; the 8-row font is drawn in rom_font_8x8.cpp.
# The bold weight: its two-pixel stems are what text on the old adapters looked like, and they match the
# 8-row font.
set(KELPY_TERMINUS_DIR /usr/share/fonts/X11/misc CACHE PATH "Directory holding the Terminus PCF fonts")

set(rom_font_args)
set(rom_font_inputs)
foreach(rows 14 16)
  set(pcf ${KELPY_TERMINUS_DIR}/ter-u${rows}b_unicode.pcf.gz)
  if(NOT EXISTS ${pcf})
    message(FATAL_ERROR "The ROM font needs ${pcf}: install the Debian package xfonts-terminus")
  endif()
  list(APPEND rom_font_args ${rows}=${pcf})
  list(APPEND rom_font_inputs ${pcf})
endforeach()

add_executable(kelpy-rom-font-gen ${CMAKE_SOURCE_DIR}/tools/rom_font_gen.cpp)
target_compile_options(kelpy-rom-font-gen PRIVATE ${KELPY_WARNINGS})
target_include_directories(kelpy-rom-font-gen PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(kelpy-rom-font-gen PRIVATE Freetype::Freetype)

set(rom_font_cpp ${CMAKE_BINARY_DIR}/generated/rom_font_terminus.cpp)
add_custom_command(
  OUTPUT ${rom_font_cpp}
  COMMAND kelpy-rom-font-gen ${rom_font_cpp} ${rom_font_args}
  DEPENDS kelpy-rom-font-gen ${rom_font_inputs}
  COMMENT "Rendering the ROM font tables from Terminus"
  VERBATIM)
target_sources(kelpy_gfx PRIVATE ${rom_font_cpp})
