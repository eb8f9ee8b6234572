/*
 * Holds an error text and an information text in separate buffers and hands out pointers into
 * them. The GetLast and ClearLast forms go through the virtual functions they mirror, so
 * overriding those changes both. Clearing writes a terminator at the front and keeps the storage.
 */
#include "foundation/base/UniteBase.h"

CUniteBase::CUniteBase() : error_text_(CTextBuffer::kDefaultSize), info_text_(CTextBuffer::kDefaultSize) {}

CUniteBase::~CUniteBase() = default;

void CUniteBase::Init() {}

const char16_t* CUniteBase::GetErrorText() { return error_text_.GetBuffer(); }

void CUniteBase::ClearErrorText() { error_text_.GetBuffer()[0] = 0; }

const char16_t* CUniteBase::GetInfoText() { return info_text_.GetBuffer(); }

void CUniteBase::ClearInfoText() { info_text_.GetBuffer()[0] = 0; }

const char16_t* CUniteBase::GetLastErr() { return GetErrorText(); }

void CUniteBase::ClearLastErr() { ClearErrorText(); }

const char16_t* CUniteBase::GetLastInfo() { return GetInfoText(); }

void CUniteBase::ClearLastInfo() { ClearInfoText(); }

void CUniteBase::SetErrorText(std::u16string_view text) { error_text_.SetText(text); }
