/*
 * Carries the vCard output choices between the page's widgets, the settings file and the options
 * of a job. The version and encoding texts are the shared state: ReadFromPage sets them from combo
 * positions, the Sel methods convert them to and from stored indexes, and GetVcfOptions maps them
 * to enum values. The stored index and the options both go through VersionOf and CharsetOf, so a
 * version text of "4.0" counts as 3.0 in either.
 */
#include "engine/settings/ToVcfConfigInfo.h"

#include <algorithm>

#include "engine/settings/PageControls.h"
#include "names/WidgetNames.h"

namespace {

// The texts the settings keep ("2.1", "ANSI") read as themselves; any other
// reads as the default, as the settings file does.
VCardVersion VersionOf(const std::string& text) { return text == "2.1" ? kVCard21 : kVCard30; }
VcfCharset CharsetOf(const std::string& text) { return text == "ANSI" ? VcfCharset::kAnsi : VcfCharset::kUtf8; }

}  // namespace

ToVcfConfigInfo::ToVcfConfigInfo(const PageControls* page_controls) : page(page_controls) {
  output_extension = u".vcf";
}

void ToVcfConfigInfo::ReadFromPage() {
  if (!page) return;
  // Positions 0 and 1 agree with GetEncodeSel and SetEncodeSel, as those of the version combo do
  // with GetVersionSel and SetVersionSel; reorder them together.
  switch (page->GetSelectedIndex(names::WidgetNames.cbx_encoding)) {
    case 0: encoding = "UTF-8"; break;
    case 1: encoding = "ANSI"; break;
    default: break;
  }
  switch (page->GetSelectedIndex(names::WidgetNames.cbx_card_version)) {
    case 0: version = "3.0"; break;
    case 1: version = "2.1"; break;
    default: break;
  }
  output_extension = u".vcf";
  combine = page->IsChecked(names::WidgetNames.check_combine);
  header = page->IsChecked(names::WidgetNames.check_header);
  // No selection is no choice: keep the folder the settings already name.
  int folder = page->GetSelectedIndex(names::WidgetNames.cbx_out_file_path);
  if (folder >= 0) output_folder_index = folder;
}

bool ToVcfConfigInfo::HasHeaderSelection() const {
  // Id 0 marks an unused column, so {0, 0, 7} is a selection while {0, 0} and an empty list are
  // not.
  return std::any_of(field_ids.begin(), field_ids.end(), [](int32_t id) { return id != 0; });
}

VcfOptions ToVcfConfigInfo::GetVcfOptions() const {
  VcfOptions options;
  options.version = VersionOf(version);
  options.charset = CharsetOf(encoding);
  options.field_ids = field_ids;
  options.header = header;
  return options;
}

int ToVcfConfigInfo::GetEncodeSel() const { return CharsetOf(encoding) == VcfCharset::kAnsi ? 1 : 0; }

void ToVcfConfigInfo::SetEncodeSel(int index) { encoding = index == 1 ? "ANSI" : "UTF-8"; }

int ToVcfConfigInfo::GetVersionSel() const { return VersionOf(version) == kVCard21 ? 1 : 0; }

void ToVcfConfigInfo::SetVersionSel(int index) { version = index == 1 ? "2.1" : "3.0"; }

std::u16string TxtToVcfConfigInfo::GetDelimiterText() const {
  return std::u16string(u"[") + delimiter + u"]";
}

void TxtToVcfConfigInfo::SetDelimiterText(const std::u16string& text) {
  // The size test comes first so that text[2] exists: "[;]" gives ';', while "[]" and ";" fall
  // back to ','.
  delimiter = text.size() > 2 && text[0] == u'[' && text[2] == u']' ? text[1] : u',';
}
