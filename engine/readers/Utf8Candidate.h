// What the csv and txt readers ask of a file's bytes before they take the
// fast road for UTF-8 (the most common charset), so both read a file as the
// charset detection would.
#pragma once

#include <string_view>

// The bytes as UTF-8 text, a leading UTF-8 mark left out; false for a
// UTF-16 mark or bytes laid out as unmarked UTF-16 (their NULs would pass
// as UTF-8). The text is not yet checked to be valid UTF-8.
bool Utf8Candidate(std::string_view bytes, std::string_view& text);
