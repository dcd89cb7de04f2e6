#!/usr/bin/python3
"""Makes the journal PDF's two TrueType fonts from Poppins' web font files.

Debian packages no Poppins. The npm package @fontsource/poppins carries the
SIL Open Font License files as WOFF, one file per weight and subset; this
merges the latin and latin-ext files of weight 400 and of weight 700 into
assets/fonts/Poppins-Regular.ttf and assets/fonts/Poppins-Bold.ttf with
Debian's python3-fonttools (fontTools.merge). Run it once, with Debian's own
interpreter, over the package's unpacked folder; the results are committed.

    npm pack @fontsource/poppins && tar xzf fontsource-poppins-*.tgz
    /usr/bin/python3 tools/make_fonts.py package [out folder, default assets/fonts]
"""

import os
import sys
import tempfile

from fontTools.merge import Merger
from fontTools.ttLib import TTFont

WEIGHTS = {400: "Regular", 700: "Bold"}
SUBSETS = ("latin", "latin-ext")


def woff_path(package, subset, weight):
    return os.path.join(package, "files", "poppins-%s-%d-normal.woff" % (subset, weight))


def as_ttf(woff, folder):
    """The WOFF file as plain TrueType: the merger reads sfnt files only."""
    font = TTFont(woff)
    font.flavor = None
    path = os.path.join(folder, os.path.basename(woff) + ".ttf")
    font.save(path)
    return path


def name_font(font, style):
    """Family "Poppins" and the style, as the full font's own names read."""
    names = font["name"]
    full = "Poppins " + style
    for record_id, text in ((1, "Poppins"), (2, style), (4, full), (6, "Poppins-" + style)):
        names.setName(text, record_id, 3, 1, 0x409)
        names.setName(text, record_id, 1, 0, 0)
    # No preferred family or style left over from a subset.
    names.removeNames(nameID=16)
    names.removeNames(nameID=17)


def make(package, out):
    os.makedirs(out, exist_ok=True)
    with tempfile.TemporaryDirectory() as scratch:
        for weight, style in WEIGHTS.items():
            parts = [as_ttf(woff_path(package, subset, weight), scratch) for subset in SUBSETS]
            merged = Merger().merge(parts)
            name_font(merged, style)
            target = os.path.join(out, "Poppins-%s.ttf" % style)
            merged.save(target)
            glyphs = len(TTFont(target).getGlyphOrder())
            print("%s: %d glyphs" % (target, glyphs))


def main():
    if len(sys.argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(here, "..", "assets", "fonts")
    make(sys.argv[1], out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
