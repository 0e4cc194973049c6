# The files of assets/ that are built into the program, in the game's table
# order: picture index 0..3, sound codes 1..7, then the victory text. Read by
# the build (to know what the embedding depends on) and by embed_assets.cmake.
set(TESSERA_PICTURE_FILES title.pcx earth.pcx rocks.pcx grass.pcx)
set(TESSERA_SOUND_FILES sound1.voc sound2.voc sound3.voc sound4.voc sound5.voc sound6.voc sound7.voc)
set(TESSERA_TEXT_FILE victory.txt)
