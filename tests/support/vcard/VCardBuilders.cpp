/*
 * Builds vCard properties from plain arguments, putting the values in the order the property's
 * components have in the format, which differs from the parameter order for names and addresses.
 */
#include "tests/support/vcard/VCardBuilders.h"

#include <cstdio>

VCardProperty MakeBirthdayProperty(int year, int month, int day) {
  char text[32];
  // Pads with zeros, so 1990, 3, 7 gives "1990-03-07". The numbers are not checked.
  std::snprintf(text, sizeof(text), "%04d-%02d-%02d", year, month, day);
  return VCardProperty("BDAY", std::vector<std::string>{text}, VCardParams());
}

VCardProperty MakeOrgProperty(const std::string& organisation, const std::vector<std::string>& units,
                              const VCardParams& params) {
  // The organisation must come first; units follow in the given order and may be empty.
  std::vector<std::string> values{organisation};
  values.insert(values.end(), units.begin(), units.end());
  return VCardProperty("ORG", std::move(values), params);
}

VCardProperty MakeNameProperty(const std::string& given, const std::string& family, const std::string& additional,
                               const std::string& prefix, const std::string& suffix, const VCardParams& params) {
  // Family goes before given here, although the parameters start with given.
  return VCardProperty("N", {family, given, additional, prefix, suffix}, params);
}

VCardProperty MakeAddressProperty(const std::string& street, const std::string& locality, const std::string& region,
                                  const std::string& postal_code, const std::string& country,
                                  const std::string& post_office_box, const std::string& extended,
                                  const VCardParams& params) {
  // Empty components must stay in the list, since each is known by its position.
  return VCardProperty("ADR", {post_office_box, extended, street, locality, region, postal_code, country}, params);
}
