"""Screenshots as RGB images, and the colour tests the end-to-end tests use on them.

``capture(window, environment)`` takes a screenshot of an X window (an id, or "root") with
ImageMagick's ``import`` and returns it as an ``Image`` held in memory; ``Image.from_ppm`` reads
one back from an 8-bit binary PPM file and ``Image.write_ppm`` writes one. Rectangles are
(x, y, width, height); None stands for the whole image.
"""

import subprocess

CAPTURE_TIMEOUT = 20.0


class Image:
    """An RGB screenshot: ``width``, ``height``, ``pixel(x, y)`` -> (r, g, b), and a few
    counts over rectangles (x, y, width, height; None for the whole image)."""

    def __init__(self, width, height, rgb, path=None):
        self.width, self.height, self.rgb, self.path = width, height, rgb, path

    @classmethod
    def from_ppm(cls, path):
        with open(path, "rb") as file:
            return cls.from_ppm_data(file.read(), path)

    @classmethod
    def from_ppm_data(cls, data, path=None):
        """An 8-bit binary PPM held in memory; ``path`` is the file it came from, if any."""
        fields, at = [], 0
        while len(fields) < 4:  # magic, width, height, maxval, with comments between
            while data[at:at + 1].isspace():
                at += 1
            if data[at:at + 1] == b"#":
                at = data.index(b"\n", at)
                continue
            end = at
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[at:end])
            at = end
        source = path or "screenshot"
        if fields[0] != b"P6" or fields[3] != b"255":
            raise ValueError(f"{source}: not an 8-bit binary PPM")
        width, height = int(fields[1]), int(fields[2])
        rgb = data[at + 1:at + 1 + width * height * 3]
        if len(rgb) != width * height * 3:
            raise ValueError(f"{source}: pixel data cut short")
        return cls(width, height, rgb, path)

    def pixel(self, x, y):
        at = (y * self.width + x) * 3
        return self.rgb[at], self.rgb[at + 1], self.rgb[at + 2]

    def crop(self, x, y, width, height):
        """The rectangle as an image of its own (pixel (0, 0) is (x, y) here)."""
        rows = [self.rgb[((y + row) * self.width + x) * 3:((y + row) * self.width + x + width) * 3]
                for row in range(height)]
        return Image(width, height, b"".join(rows))

    def points(self, where, rectangle=None):
        """Every (x, y) in the rectangle whose colour satisfies ``where((r, g, b))``."""
        x0, y0, width, height = rectangle or (0, 0, self.width, self.height)
        found = []
        for y in range(y0, y0 + height):
            start = (y * self.width + x0) * 3
            row = self.rgb[start:start + width * 3]
            found.extend((x0 + dx, y)
                         for dx, colour in enumerate(zip(row[0::3], row[1::3], row[2::3]))
                         if where(colour))
        return found

    def count(self, where, rectangle=None):
        return len(self.points(where, rectangle))

    def bounding_box(self, where, rectangle=None):
        """(left, top, right, bottom), inclusive, of the matching pixels, or None."""
        found = self.points(where, rectangle)
        if not found:
            return None
        xs = [x for x, _ in found]
        ys = [y for _, y in found]
        return min(xs), min(ys), max(xs), max(ys)

    def write_ppm(self, path):
        self.path = path
        with open(path, "wb") as file:
            file.write(b"P6 %d %d 255\n" % (self.width, self.height) + self.rgb)


def capture(window, environment):
    """A screenshot of the window on the display that ``environment`` names."""
    result = subprocess.run(["import", "-window", str(window), "-depth", "8", "ppm:-"],
                            env=environment, capture_output=True, timeout=CAPTURE_TIMEOUT,
                            stdin=subprocess.DEVNULL)
    if result.returncode != 0:
        raise RuntimeError(f"import of window {window} failed ({result.returncode}): "
                           f"{result.stderr.decode(errors='replace').strip()}")
    return Image.from_ppm_data(result.stdout)


def is_dark(colour, below=100):
    """Text ink: every channel well below the grey of the window's faces."""
    return max(colour) < below


def is_white(colour):
    return colour == (255, 255, 255)


def is_black(colour):
    return colour == (0, 0, 0)
