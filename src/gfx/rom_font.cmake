# The 14- and 16-row ROM fonts are rendered from the Terminus bitmap font (SIL Open Font License,
# Debian package xfonts-terminus) by tools/rom_font_gen.cpp; the 8-row font is drawn in rom_font_8x8.cpp.
# The rendered tables are kept in src/gfx/rom_font_terminus.cpp, so that building the player needs neither
# FreeType nor the fonts, and a cross build runs nothing on the build machine. The target rom-font-tables
# renders that file again, and a test compares a fresh rendering with it. The bold weight: its two-pixel
# stems are what text on the old adapters looked like, and they match the 8-row font.
set(KELPY_TERMINUS_DIR /usr/share/fonts/X11/misc CACHE PATH "Directory holding the Terminus PCF fonts")

if(TARGET Freetype::Freetype)
  add_executable(kelpy-rom-font-gen ${CMAKE_SOURCE_DIR}/tools/rom_font_gen.cpp)
  target_compile_options(kelpy-rom-font-gen PRIVATE ${KELPY_WARNINGS})
  target_include_directories(kelpy-rom-font-gen PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(kelpy-rom-font-gen PRIVATE Freetype::Freetype)

  set(rom_font_args)
  foreach(rows 14 16)
    list(APPEND rom_font_args ${rows}=${KELPY_TERMINUS_DIR}/ter-u${rows}b_unicode.pcf.gz)
  endforeach()
  add_custom_target(
    rom-font-tables
    COMMAND kelpy-rom-font-gen ${CMAKE_SOURCE_DIR}/src/gfx/rom_font_terminus.cpp ${rom_font_args}
    COMMENT "Rendering the ROM font tables from Terminus into src/gfx/rom_font_terminus.cpp"
    VERBATIM)
endif()
