// Typed values in one section of an INI file, through the system's
// private-profile functions. A file the object is pointed at and that does
// not exist yet is made as UTF-16LE (only its byte-order mark), so Chinese
// folder and field names survive; an existing file keeps its encoding.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CFileIni {
 public:
  CFileIni() = default;
  virtual ~CFileIni() = default;

  // Creates the file when nothing exists at the path; a failure to create it
  // is ignored (the writers then report it).
  void SetFilePath(const std::u16string& path);
  const std::u16string& GetFilePath() const { return file_path_; }
  void SetSection(const std::u16string& section) { section_ = section; }
  const std::u16string& GetSection() const { return section_; }

  // Writers: true when the system stored the value. A text with a line break
  // is refused (it would become keys of its own).
  bool SetString(const std::u16string& key, const std::u16string& text);
  bool SetSz(const std::u16string& key, const char16_t* text);
  bool SetBool(const std::u16string& key, bool value);
  bool SetInt(const std::u16string& key, int32_t value);
  bool SetDword(const std::u16string& key, uint32_t value);
  // The low 8 bits of the value.
  bool SetByte(const std::u16string& key, int32_t value);
  bool SetInt64(const std::u16string& key, int64_t value);
  bool SetFloat(const std::u16string& key, float value);
  bool SetDouble(const std::u16string& key, double value);
  bool SetDelimitedList(const std::u16string& key, const std::vector<std::u16string>& list,
                        const std::u16string& delimiter);
  bool SetStringList(const std::u16string& key, const std::vector<std::u16string>& list);

  // Readers: a missing key or an empty value gives the default; texts of any
  // length come back whole.
  std::u16string GetString(const std::u16string& key, const std::u16string& default_value = {}) const;
  // True when the value's number is 1 or more.
  bool GetBool(const std::u16string& key, bool default_value) const;
  int32_t GetInt(const std::u16string& key, int32_t default_value) const;
  int32_t GetLong(const std::u16string& key, int32_t default_value) const;
  int64_t GetInt64(const std::u16string& key, int64_t default_value) const;
  float GetFloat(const std::u16string& key, float default_value) const;
  double GetDouble(const std::u16string& key, double default_value) const;
  // The value split by Split; an empty or missing value gives an empty list.
  std::vector<std::u16string> GetStringList(const std::u16string& key, const std::u16string& delimiters) const;

  // Splits at every character of the delimiter set, each piece trimmed, empty
  // pieces kept: "a,b," gives "a", "b", "".
  static std::vector<std::u16string> Split(const std::u16string& text, const std::u16string& delimiters);
  // TrimString: spaces, tabs, CRs and LFs off both ends.
  static std::u16string Trim(const std::u16string& text);

 private:
  bool Write(const std::u16string& key, const std::u16string& text);

  std::u16string file_path_;
  std::u16string section_;
};
