"""What the check program (check_program.cpp) draws and says, for the runner's
scenario tests."""

# Its palette, 6-bit components, as the program builds it.
def palette_6bit():
    entries = [(i % 64, i // 4 % 64, 63 - i % 64) for i in range(256)]
    entries[:6] = [(0, 0, 0), (63, 0, 0), (0, 63, 0), (0, 0, 63), (63, 63, 63), (21, 42, 33)]
    return entries


def palette_8bit():
    return [tuple(round(c * 255 / 63) for c in entry) for entry in palette_6bit()]


# Filled boxes (inclusive corners) and their colours; the outline box; the text.
FILLED_BOXES = [((10, 10, 59, 39), 1), ((70, 10, 119, 39), 2), ((130, 10, 179, 39), 3)]
OUTLINE_BOX = ((190, 10, 239, 39), 4)
TEXT_AREA = ((10, 50, 49, 57), 5)   # "CHECK" in the 8 x 8 font
# Presses are marked with a 5 x 5 box of colour 5 + n around the n-th event's point.
FIRST_MARKER_COLOUR = 6

VOICE_IMAGE_SIZE = 20033   # bytes of the two-second voice file it plays
LONG_VOICE_IMAGE_SIZE = 200033   # with the argument "longsound": twenty seconds
SOUND_MS = 2000


def exit_code(events, key_character):
    """The status the program ends with: the low 8 bits of its exit code."""
    return (events * 256 + key_character) & 0xFF


def stdout_lines(run):
    return [line for line in run.stdout.replace("\r", "").split("\n") if line]
