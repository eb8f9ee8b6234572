// Quoted-printable values as vCard 2.1 writes them, decoded as RFC 2045 has
// it: "=XY" (hex digits of either case) is that byte, "=" at a line end (or
// the end of the value) is a soft break; every other byte, and an "=" that
// starts no valid sequence, is kept. Both vCard readers decode through here.
#pragma once

#include <string>
#include <string_view>

std::string DecodeQuotedPrintableText(std::string_view text);
// The same decoding, appended to out.
void AppendQuotedPrintableDecoded(std::string_view text, std::string& out);
