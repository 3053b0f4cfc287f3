"""Reading the BMP files the program saves: their bytes, their two headers, and a picture file
as the program writes it on a 24-bit screen, to stand as an earlier picture."""

import struct

FILE_SIZE_24_BITS = 1_010_938
HEADER_FIELDS = ("type", "file size", "reserved 1", "reserved 2", "pixel offset",
                 "info size", "width", "height", "planes", "bits", "compression", "image size",
                 "x resolution", "y resolution", "colours used", "colours important")


def content_of(path):
    with open(path, "rb") as file:
        return file.read()


def headers_of(data):
    """The file header's and the info header's fields, by name."""
    return dict(zip(HEADER_FIELDS, struct.unpack_from("<2sIHHIIiiHHIIiiII", data, 0)))


def outline_of(data):
    """(type, file size, bits per pixel, width, height) from the file's two headers."""
    headers = headers_of(data)
    return tuple(headers[name] for name in ("type", "file size", "bits", "width", "height"))


def earlier_picture():
    """A picture file as the program writes it on a 24-bit screen, 737 x 457, grey."""
    pixels = FILE_SIZE_24_BITS - 54
    return (struct.pack("<2sIHHI", b"BM", FILE_SIZE_24_BITS, 0, 0, 54)
            + struct.pack("<IiiHHIIiiII", 40, 737, 457, 1, 24, 0, pixels, 0, 0, 0, 0)
            + b"\x80" * pixels)
