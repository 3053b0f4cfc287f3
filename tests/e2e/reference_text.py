"""What a text should measure on the screen, independently of the program's own drawing.

``text_ink_size(text, family, pixels, folder)`` renders the text with ImageMagick (FreeType),
black on white, in the font file that fontconfig picks for ``family`` at ``pixels`` high, and
returns the (width, height) of its dark pixels; ``folder`` takes the rendered file. Results are
kept for the life of the process.
"""

import os
import subprocess

from screenshots import Image, is_dark


def font_file(family):
    """The font file fontconfig picks for a family name."""
    result = subprocess.run(["fc-match", "-f", "%{file}", family], capture_output=True,
                            check=True, stdin=subprocess.DEVNULL)
    return result.stdout.decode()


def text_ink_size(text, family, pixels, folder):
    key = (text, family, pixels)
    if key not in _ink_sizes:
        _ink_sizes[key] = _rendered_ink_size(text, family, pixels, folder)
    return _ink_sizes[key]


_ink_sizes = {}


def _rendered_ink_size(text, family, pixels, folder):
    path = os.path.join(folder, "reference-text.ppm")
    subprocess.run(["convert", "-density", "72", "-font", font_file(family), "-pointsize",
                    str(pixels), "label:" + text, "-depth", "8", path],
                   check=True, capture_output=True, stdin=subprocess.DEVNULL)
    box = Image.from_ppm(path).bounding_box(is_dark)
    if box is None:
        return 0, 0
    return box[2] - box[0] + 1, box[3] - box[1] + 1
