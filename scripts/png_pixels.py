"""The PNG file of a picture given as rows of (r, g, b, a) tuples: what the picture scripts
of this folder write. Standard library only."""
import struct
import zlib


def png(pixels):
    """pixels: rows of equal length of (r, g, b, a) tuples, top row first."""
    width, height = len(pixels[0]), len(pixels)
    raw = b"".join(b"\x00" + b"".join(struct.pack("BBBB", *p) for p in row) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))
