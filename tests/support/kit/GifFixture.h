// A small GIF89a writer for test fixtures: frames of palette indices, each
// covering the whole picture. Pixels are written as plain LZW literals with
// a clear code before the code width would grow, which every decoder reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kittest {

struct GifFrame {
  std::vector<uint8_t> pixels;  // width * height indices, rows top-down
  int delayCs = 10;             // hundredths of a second
};

// palette: up to 16 colours as 0xRRGGBB. loops: 0 plays for ever; -1 writes
// no loop block (the picture plays once).
std::string MakeGif(int width, int height, const std::vector<uint32_t>& palette, const std::vector<GifFrame>& frames,
                    int loops = 0);

// Frames that are each one solid colour (index i of the palette for frame i).
std::string MakeSolidGif(int width, int height, const std::vector<uint32_t>& palette, const std::vector<int>& delaysCs,
                         int loops = 0);

}  // namespace kittest
