# The demo's presentation fonts, made at build time by kelpy-font from the DejaVu fonts of the
# fonts-dejavu-core package: NAME, source file, pixel height.
set(DEMO_FONT_SOURCE_DIR /usr/share/fonts/truetype/dejavu)
foreach(font "TITLE;DejaVuSerif-Bold.ttf;20" "BODY;DejaVuSans.ttf;11")
  list(GET font 0 name)
  list(GET font 1 source)
  list(GET font 2 size)
  set(output ${DEMO_DIR}/${name}.QFN)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${DEMO_DIR}
    COMMAND $<TARGET_FILE:kelpy-font> --size ${size} ${DEMO_FONT_SOURCE_DIR}/${source} ${output}
    DEPENDS kelpy-font ${DEMO_FONT_SOURCE_DIR}/${source}
    COMMENT "Building the demo font ${name}.QFN")
  list(APPEND DEMO_OUTPUTS ${output})
endforeach()
