// make_contact_files: writes contact files of N rows for the conversion
// benchmark, in the shapes real address books export: an xlsx sheet (phones
// stored as numbers, birthdays as date cells), an RFC 4180 csv, a tab txt, a
// vCard 2.1 file with quoted-printable values and a folded vCard 3.0 file.
//
//   make_contact_files <unix folder> <rows> [<sets>]
//
// One set is contacts.xlsx/.csv/.txt, contacts-21.vcf and contacts-30.vcf;
// with sets > 1 the files are named c01.xlsx, c01-21.vcf, ... A developer
// tool: it writes with the C library on Unix paths, never through the program.
#include <xlsxwriter.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// mobile is an integer because the xlsx stores it as a number while the text formats print its
// digits; work_phone and note may be empty.
struct Contact {
  std::string family, given, org, title, email, street, city, region, postal, note;
  int64_t mobile = 0;
  std::string work_phone;
  int year = 0, month = 0, day = 0;
};

// Small deterministic generator so every run makes the same files.
class Random {
 public:
  // Xorshift maps a zero state to zero for ever, so the + 1 keeps a seed of 0 usable; seed 1
  // starts at 2654435762.
  explicit Random(uint64_t seed) : state_(seed * 2654435761u + 1) {}
  uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return static_cast<uint32_t>(state_);
  }
  // Gives 0 to n - 1. n must not be 0, so Pick needs a non-empty list.
  uint32_t Below(uint32_t n) { return Next() % n; }
  template <typename T>
  const T& Pick(const std::vector<T>& v) { return v[Below(static_cast<uint32_t>(v.size()))]; }

 private:
  uint64_t state_;
};

const std::vector<std::string> kFamilies = {"张", "王", "李", "赵", "刘", "陈", "杨", "黄", "周", "吴",
                                            "徐", "孙", "胡", "朱", "高", "林", "何", "郭", "马", "欧阳"};
const std::vector<std::string> kGivenChars = {"伟", "芳", "娜", "敏", "静", "丽", "强", "磊", "军", "洋",
                                              "勇", "艳", "杰", "娟", "涛", "明", "超", "秀英", "霞", "平"};
const std::vector<std::string> kOrgs = {"北京柏帆科技有限公司", "上海浦江贸易有限公司", "深圳南山电子厂",
                                        "广州天河物流集团", "杭州西湖软件", "成都锦城餐饮管理"};
const std::vector<std::string> kTitles = {"经理", "工程师", "销售代表", "会计", "总监", "助理"};
// kCities, kRegions and kStreets are read with one shared index, so they must keep the same length
// and order.
const std::vector<std::string> kCities = {"北京市", "上海市", "深圳市", "广州市", "杭州市", "成都市"};
const std::vector<std::string> kRegions = {"北京", "上海", "广东", "广东", "浙江", "四川"};
const std::vector<std::string> kStreets = {"中关村大街", "南京东路", "深南大道", "天河路", "文三路", "春熙路"};
// The entries hold ASCII commas, a semicolon, line feeds and an empty string, which gives the
// writers' quoting, escaping and empty-note branches something to work on.
const std::vector<std::string> kNotes = {
    "老客户, 每月联系一次",
    "会议记录:\n1. 报价已发\n2. 等回复",
    "喜欢喝茶，不喝咖啡",
    "地址变更, 新地址见邮件; 旧地址作废",
    "",
    "生日提醒,送花\n电话前先发短信"};

// The order and number of draws are part of the output: adding, removing or moving one changes the
// contacts that follow for the same seed.
Contact MakeContact(Random& r, size_t index) {
  Contact c;
  c.family = r.Pick(kFamilies);
  c.given = r.Pick(kGivenChars);
  if (r.Below(2)) c.given += r.Pick(kGivenChars);
  // Ranges from 13000000000 to 13999999998: eleven digits, too big for 32 bits but held exactly by
  // the double the xlsx cell takes.
  c.mobile = 13000000000LL + static_cast<int64_t>(r.Below(999999999));
  char buf[64];
  std::snprintf(buf, sizeof buf, "+86-10-%08u", r.Below(100000000));
  // Below(3) is non-zero for 1 and 2, so about one contact in three has no work phone; its number
  // is drawn either way.
  c.work_phone = r.Below(3) ? buf : "";
  c.org = r.Pick(kOrgs);
  c.title = r.Pick(kTitles);
  std::snprintf(buf, sizeof buf, "user%zu@example.com", index);
  c.email = buf;
  size_t city = r.Below(static_cast<uint32_t>(kCities.size()));
  c.city = kCities[city];
  c.region = kRegions[city];
  std::snprintf(buf, sizeof buf, "%u号", 1 + r.Below(999));
  c.street = kStreets[city] + buf;
  std::snprintf(buf, sizeof buf, "%06u", 100000 + r.Below(899999));
  c.postal = buf;
  c.note = r.Pick(kNotes);
  c.year = 1950 + static_cast<int>(r.Below(55));
  c.month = 1 + static_cast<int>(r.Below(12));
  // Stopping at 28 keeps the date valid in February too.
  c.day = 1 + static_cast<int>(r.Below(28));
  return c;
}

std::string Address(const Contact& c) { return c.region + " " + c.city + " " + c.street + " " + c.postal; }

// A cell with a comma, quote or line break is wrapped in quotes and its inner quotes doubled:
// a,"b" becomes "a,""b""".
std::string CsvCell(const std::string& s) {
  if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
  std::string out = "\"";
  for (char ch : s) {
    if (ch == '"') out += '"';
    out += ch;
  }
  return out + "\"";
}

// The tab format has no quoting here, so a tab or line feed inside a value becomes a space;
// otherwise it would split the row.
std::string TxtCell(std::string s) {
  for (char& ch : s)
    if (ch == '\t' || ch == '\n') ch = ' ';
  return s;
}

// The order must match Cells and the column numbers in WriteXlsx, whose header loop also counts on
// ten entries.
const char* const kHeaders[] = {"姓", "名", "手机", "工作电话", "邮箱", "公司", "职位", "地址", "生日", "备注"};

std::vector<std::string> Cells(const Contact& c) {
  char date[16];
  std::snprintf(date, sizeof date, "%d/%d/%d", c.year, c.month, c.day);
  return {c.family, c.given, std::to_string(c.mobile), c.work_phone, c.email, c.org, c.title, Address(c), date, c.note};
}

bool WriteText(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose comes first in the condition so the file is closed even after a short write, and a
  // failed final flush still counts as failure.
  return std::fclose(f) == 0 && ok;
}

bool WriteDelimited(const std::vector<Contact>& all, const std::string& path, char delimiter) {
  // The UTF-8 byte order mark lets a reader tell the encoding of the Chinese text.
  std::string out = "\xEF\xBB\xBF";
  auto add_row = [&](const std::vector<std::string>& cells) {
    for (size_t i = 0; i < cells.size(); ++i) {
      if (i) out += delimiter;
      out += delimiter == ',' ? CsvCell(cells[i]) : TxtCell(cells[i]);
    }
    out += "\r\n";
  };
  add_row(std::vector<std::string>(std::begin(kHeaders), std::end(kHeaders)));
  for (const Contact& c : all) add_row(Cells(c));
  return WriteText(path, out);
}

bool WriteXlsx(const std::vector<Contact>& all, const std::string& path) {
  lxw_workbook_options options = {};
  // In this mode libxlsxwriter keeps only the current row in memory, so rows must be written from
  // top to bottom; a cell for an earlier row would be lost.
  options.constant_memory = LXW_TRUE;
  lxw_workbook* book = workbook_new_opt(path.c_str(), &options);
  if (!book) return false;
  lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
  lxw_format* date_format = workbook_add_format(book);
  format_set_num_format(date_format, "yyyy-mm-dd");
  for (lxw_col_t col = 0; col < 10; ++col) worksheet_write_string(sheet, 0, col, kHeaders[col], nullptr);
  lxw_row_t row = 1;
  for (const Contact& c : all) {
    worksheet_write_string(sheet, row, 0, c.family.c_str(), nullptr);
    worksheet_write_string(sheet, row, 1, c.given.c_str(), nullptr);
    worksheet_write_number(sheet, row, 2, static_cast<double>(c.mobile), nullptr);
    if (!c.work_phone.empty()) worksheet_write_string(sheet, row, 3, c.work_phone.c_str(), nullptr);
    worksheet_write_string(sheet, row, 4, c.email.c_str(), nullptr);
    worksheet_write_string(sheet, row, 5, c.org.c_str(), nullptr);
    worksheet_write_string(sheet, row, 6, c.title.c_str(), nullptr);
    worksheet_write_string(sheet, row, 7, Address(c).c_str(), nullptr);
    lxw_datetime when = {c.year, c.month, c.day, 0, 0, 0};
    // The date is stored as a serial number, and only the format makes it show as a date.
    worksheet_write_datetime(sheet, row, 8, &when, date_format);
    if (!c.note.empty()) worksheet_write_string(sheet, row, 9, c.note.c_str(), nullptr);
    ++row;
  }
  // The xlsx is assembled here and the book freed, so a path that cannot be written shows up only
  // now.
  return workbook_close(book) == LXW_NO_ERROR;
}

// Android style: every byte encoded, soft breaks before a line passes 76.
std::string QuotedPrintableLine(const std::string& head, const std::string& value) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out = head;
  // The property name counts towards the width: the FN head takes 43 characters, so ten codes
  // reach 73 and the eleventh goes to a new line.
  size_t line = out.size();
  for (unsigned char ch : value) {
    // Semicolons stay literal because they separate the parts of N and ADR.
    if (ch == ';') {
      out += ';';
      ++line;
      continue;
    }
    // Codes stop at column 75 to leave room for the "=" of the soft break, and breaking before a
    // whole code never splits one.
    if (line + 3 > 75) {
      out += "=\r\n";
      line = 0;
    }
    out += '=';
    out += kHex[ch >> 4];
    out += kHex[ch & 15];
    line += 3;
  }
  return out + "\r\n";
}

// Run before the encoding, so a line break in a note comes out as =0D=0A. It expects bare line
// feeds; an existing CR LF would gain a second CR.
std::string Crlf(const std::string& s) {
  std::string out;
  for (char ch : s) {
    if (ch == '\n') out += '\r';
    out += ch;
  }
  return out;
}

void AppendVcard21(std::string& out, const Contact& c) {
  const std::string qp = ";CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:";
  out += "BEGIN:VCARD\r\nVERSION:2.1\r\n";
  out += QuotedPrintableLine("N" + qp, c.family + ";" + c.given + ";;;");
  out += QuotedPrintableLine("FN" + qp, c.family + c.given);
  out += "TEL;CELL:" + std::to_string(c.mobile) + "\r\n";
  if (!c.work_phone.empty()) out += "TEL;WORK:" + c.work_phone + "\r\n";
  out += "EMAIL;INTERNET:" + c.email + "\r\n";
  out += QuotedPrintableLine("ORG" + qp, c.org);
  out += QuotedPrintableLine("TITLE" + qp, c.title);
  // The two empty parts in front are the post office box and the extended address; dropping them
  // would shift the street into the wrong field.
  out += QuotedPrintableLine("ADR;HOME" + qp, ";;" + c.street + ";" + c.city + ";" + c.region + ";" + c.postal + ";中国");
  char date[16];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", c.year, c.month, c.day);
  out += std::string("BDAY:") + date + "\r\n";
  if (!c.note.empty()) out += QuotedPrintableLine("NOTE" + qp, Crlf(c.note));
  out += "END:VCARD\r\n";
}

// Folds at 75 bytes without cutting a UTF-8 sequence.
std::string Folded(const std::string& line) {
  std::string out;
  size_t width = 0;
  for (size_t i = 0; i < line.size();) {
    size_t len = 1;
    unsigned char ch = static_cast<unsigned char>(line[i]);
    // The lead byte tells the length of the sequence, so i must stand on one: 0xE5 starts three
    // bytes.
    if (ch >= 0xF0) len = 4;
    else if (ch >= 0xE0) len = 3;
    else if (ch >= 0xC0) len = 2;
    // At width 73 a three-byte character would reach 76, so it moves to the next line, where the
    // leading space already counts as 1.
    if (width + len > 75) {
      out += "\r\n ";
      width = 1;
    }
    out.append(line, i, len);
    width += len;
    i += len;
  }
  return out + "\r\n";
}

// A line feed becomes a backslash and the letter n, and a comma, semicolon or backslash gets a
// backslash in front.
std::string Escaped30(const std::string& s) {
  std::string out;
  for (char ch : s) {
    if (ch == '\n') out += "\\n";
    else if (ch == ',' || ch == ';' || ch == '\\') (out += '\\') += ch;
    else out += ch;
  }
  return out;
}

void AppendVcard30(std::string& out, const Contact& c) {
  out += "BEGIN:VCARD\r\nVERSION:3.0\r\n";
  out += "N:" + c.family + ";" + c.given + ";;;\r\n";
  out += "FN:" + c.family + c.given + "\r\n";
  out += "item1.TEL;TYPE=CELL:" + std::to_string(c.mobile) + "\r\n";
  if (!c.work_phone.empty()) out += "TEL;TYPE=WORK,VOICE:" + c.work_phone + "\r\n";
  out += "EMAIL;TYPE=INTERNET:" + c.email + "\r\n";
  out += "ORG:" + Escaped30(c.org) + "\r\n";
  out += "TITLE:" + Escaped30(c.title) + "\r\n";
  // Escaping is done per value, before joining, so the separating semicolons stay bare, and before
  // folding, so the added backslashes count towards the width.
  out += Folded("ADR;TYPE=HOME:;;" + Escaped30(c.street) + ";" + c.city + ";" + c.region + ";" + c.postal + ";中国");
  char date[16];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", c.year, c.month, c.day);
  out += std::string("BDAY:") + date + "\r\n";
  if (!c.note.empty()) out += Folded("NOTE:" + Escaped30(c.note));
  out += "END:VCARD\r\n";
}

// All five files hold the same contacts, so the formats can be compared. The && chain stops at the
// first file that fails and leaves the earlier ones on disk.
bool WriteSet(const std::string& base, size_t rows, uint64_t seed) {
  Random r(seed);
  std::vector<Contact> all;
  all.reserve(rows);
  for (size_t i = 0; i < rows; ++i) all.push_back(MakeContact(r, i));
  std::string v21, v30;
  for (const Contact& c : all) {
    AppendVcard21(v21, c);
    AppendVcard30(v30, c);
  }
  return WriteXlsx(all, base + ".xlsx") && WriteDelimited(all, base + ".csv", ',') &&
         WriteDelimited(all, base + ".txt", '\t') && WriteText(base + "-21.vcf", v21) &&
         WriteText(base + "-30.vcf", v30);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_contact_files <unix folder> <rows> [<sets>]\n");
    return 2;
  }
  std::string folder = argv[1];
  // Text that is not a number gives 0 rows: the sheet, csv and txt then hold only headers and the
  // vcf files are empty.
  size_t rows = std::strtoul(argv[2], nullptr, 10);
  size_t sets = argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 1;
  if (sets == 0) sets = 1;
  for (size_t s = 0; s < sets; ++s) {
    char name[32];
    std::snprintf(name, sizeof name, "c%02zu", s + 1);
    std::string base = folder + "/" + (sets == 1 ? std::string("contacts") : std::string(name));
    // The seed is the set's number, so c01 of a larger run holds the same contacts as a single
    // "contacts" set with equal rows.
    if (!WriteSet(base, rows, s + 1)) {
      std::fprintf(stderr, "make_contact_files: cannot write %s\n", base.c_str());
      return 1;
    }
  }
  return 0;
}
