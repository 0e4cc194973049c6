"""Creative Voice File 1.10 writer: one sound-data block and the terminator."""

import struct

TIME_CONSTANT = 166                      # 1,000,000 / (256 - 166) = 11,111 Hz
SAMPLE_RATE = 1_000_000 / (256 - TIME_CONSTANT)
SIGNATURE = b"Creative Voice File\x1a"
VERSION = 0x010A
CHECK = (~VERSION + 0x1234) & 0xFFFF     # 0x1129


def encode(samples):
    """The file for 8-bit unsigned mono samples (bytes or a uint8 array)."""
    data = bytes(samples)
    block_length = 2 + len(data)         # time constant, pack type, samples
    if block_length >= 1 << 24:
        raise ValueError("sound too long for one block")
    head = SIGNATURE + struct.pack("<HHH", 26, VERSION, CHECK)
    block = bytes([1]) + block_length.to_bytes(3, "little") + bytes([TIME_CONSTANT, 0])
    return head + block + data + bytes([0])
