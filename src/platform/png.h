// PNG output through libpng, for anything that ends as a picture (thumbnails, rasters).
#pragma once

#include <cstdint>

// Writes w x h pixels of 8-bit RGB, row by row from the top (3 * w bytes a row), as an
// RGB PNG file. False, with no file left behind, when the picture or the file fails.
bool WritePngRgb(const char* path, int w, int h, const uint8_t* rgb);
// The same picture written for speed, where most of the time would otherwise go to encoding
// (many pictures of a few flat colours): with a palette when it has at most 256 colours, rows
// unfiltered, run-length coding at zlib's fastest level.
bool WritePngRgbFast(const char* path, int w, int h, const uint8_t* rgb);
