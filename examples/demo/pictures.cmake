# The demo's pictures are drawn at build time by our own generator, so no picture file is stored.
add_executable(make-pictures ${CMAKE_SOURCE_DIR}/tools/make_pictures.cpp)
target_compile_options(make-pictures PRIVATE ${KELPY_WARNINGS})
target_link_libraries(make-pictures PRIVATE GIF::GIF)
set(DEMO_PICTURES ${DEMO_DIR}/LOGO16.PCX ${DEMO_DIR}/WAVES16.PCX ${DEMO_DIR}/SUNSET.PCX ${DEMO_DIR}/BANNER.GIF)
add_custom_command(OUTPUT ${DEMO_PICTURES} COMMAND make-pictures ${DEMO_DIR} DEPENDS make-pictures
                   COMMENT "Drawing the demo pictures")
list(APPEND DEMO_OUTPUTS ${DEMO_PICTURES})
