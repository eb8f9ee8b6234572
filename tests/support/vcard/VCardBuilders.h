// Builders of common vCard properties (no group), with their components in
// vCard order, for the tests: no product path builds by them.
#pragma once

#include <string>
#include <vector>

#include "engine/vcard/VCard.h"

// BDAY "YYYY-MM-DD", zero-padded (1999, 1, 2 gives "1999-01-02").
VCardProperty MakeBirthdayProperty(int year, int month, int day);
// ORG: the organisation, then its units.
VCardProperty MakeOrgProperty(const std::string& organisation, const std::vector<std::string>& units,
                              const VCardParams& params = {});
// N: family, given, additional, prefix, suffix.
VCardProperty MakeNameProperty(const std::string& given, const std::string& family, const std::string& additional,
                               const std::string& prefix, const std::string& suffix, const VCardParams& params = {});
// ADR: post-office box, extended address, street, locality, region, postal
// code, country.
VCardProperty MakeAddressProperty(const std::string& street, const std::string& locality, const std::string& region,
                                  const std::string& postal_code, const std::string& country,
                                  const std::string& post_office_box, const std::string& extended,
                                  const VCardParams& params = {});
