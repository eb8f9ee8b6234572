/*
 * Serialises a copy of the record, so the record itself never gains "ext_data".
 */
#include "services/report/CodeData.h"

std::string CCodeData::ToJsonString() const {
  CjJsonCpp whole(*this);
  whole.SetObject(u"ext_data", ext_data_);
  return whole.CjJsonCpp::ToJsonString();
}
