# The layers of the player, top first. Each entry is one layer; folders named together in one entry
# stand side by side and may not include each other. A folder of src/ includes only its own headers and
# those of the folders on the layers below it, so calls only go down. src/main.cpp stands above every
# layer; tools/, tests/, bench/ and fuzz/ may use any of them. A folder is a layer's even before it has
# any source: its library is made as soon as a source appears there.
set(KELPY_LAYERS
    "check control"  # the presentation checker; start-up, shutdown and playing a whole presentation
    "navigation"     # the presentation loop, menu bar and help, screen search, list and resume files
    "script"         # the screen file reader, the dispatcher and the command families
    "livetext"       # the Live Text viewer, its search and printing
    "fonts"          # presentation fonts and text drawn in them, justified as the dialogues set it
    "ui"             # input and pointer, message boxes, status bar, text entry, video modes
    "gfx common"     # the graphics kit; the program-wide flags, shared helpers and the data file
    "host")          # what DOS and the PC gave: files, keyboard, mouse, clock, speaker, the backends
