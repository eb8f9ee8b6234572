// What the parsers of the parts share: the DOM parser's options and lookups
// by local name, number parsing, the "_xHHHH_" escapes of cell text and the
// string items (<si>, <is>) read both ways.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "platform/xlsx/PlainXml.h"

namespace xlsx::internal {

bool LoadFragment(pugi::xml_document& doc, char* data, size_t size);
bool Load(pugi::xml_document& doc, std::string& xml);

// Element and attribute names compared without their namespace prefix:
// some writers spell the main namespace "x:c" instead of "c".
const char* LocalName(const char* name);
bool Is(const pugi::xml_node& n, const char* local);
pugi::xml_node Child(const pugi::xml_node& parent, const char* local);
pugi::xml_node RootElement(const pugi::xml_document& doc, const char* local);
// The attribute "id" in the relationships namespace, whatever its prefix.
const char* PrefixedAttribute(const pugi::xml_node& n, const char* local);

bool ParseUnsigned(std::string_view text, uint64_t& out);
bool ParseDouble(std::string_view text, double& out);

bool HasEscape(std::string_view s);
// Cell text may carry characters XML cannot, written "_xHHHH_" (a control
// character, or "_x005F_" for a literal underscore before "x").
void AppendDecoded(std::string& out, std::string_view s);
std::string_view NodeText(const pugi::xml_node& n);
// The text of a string item (<si> or <is>): its own <t>, or the <t> of each
// rich-text run; phonetic runs (<rPh>) are guides, not part of the text.
void AppendStringItem(std::string& out, const pugi::xml_node& item);

bool IsNameChar(char c);

// Decoded texts that cells point into until their row has been visited. A
// deque keeps each text in place while more are added.
class ScratchTexts {
 public:
  std::string& Next() {
    if (used_ == texts_.size()) texts_.emplace_back();
    std::string& s = texts_[used_++];
    s.clear();
    return s;
  }
  void Reset() { used_ = 0; }
  size_t used() const { return used_; }
  void Rewind(size_t used) { used_ = used; }

 private:
  std::deque<std::string> texts_;
  size_t used_ = 0;
};

// The text of a string item (<si> or <is>) read by the plain reader, from
// just after its open tag: its own <t>, or the first <t> of each rich-text
// run; other children (phonetic runs) are skipped. One plain <t> is given
// as a view of the part's text, anything else is decoded into scratch.
bool ScanStringItem(PlainXmlScan& scan, const PlainXmlScan::Tag& item, ScratchTexts& scratch,
                    std::string_view& out);

// Text the DOM parser would read differently (line ends it normalises, a NUL
// that ends its text) or markup the plain reader leaves to it anyway.
bool PlainReadable(const char* data, size_t size);

}  // namespace xlsx::internal
