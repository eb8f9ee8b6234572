#include "foundation/base/PrefaultPages.h"

#include <cstddef>
#include <cstdlib>
#include <vector>

#include "tests/support/GTest.h"

namespace {

// Mapping pages changes no byte: not those written before, not those
// never written, not those on the partial pages at either end.
TEST(PrefaultPagesTest, BytesStayAsTheyAre) {
  std::vector<unsigned char> bytes(5 << 20);
  for (size_t i = 0; i < bytes.size(); i += 3) bytes[i] = static_cast<unsigned char>(i * 7 + 1);
  const std::vector<unsigned char> before = bytes;
  struct Range {
    size_t from, size;
  };
  for (const Range& r : {Range{0, bytes.size()}, Range{17, 5000}, Range{4095, 4098}, Range{1 << 20, 0},
                         Range{bytes.size() - 1, 1}})
    PrefaultPages(bytes.data() + r.from, r.size);
  EXPECT_TRUE(bytes == before);
}

// Room never written yet (a large calloc is mapped, not cleared) reads as
// zeros after it is mapped, and takes writes as any memory does.
TEST(PrefaultPagesTest, FreshRoomReadsAsZeros) {
  constexpr size_t kSize = 8 << 20;
  auto* room = static_cast<unsigned char*>(std::calloc(kSize, 1));
  ASSERT_NE(room, nullptr);
  PrefaultPages(room + 100, kSize - 200);
  size_t nonzero = 0;
  for (size_t i = 0; i < kSize; ++i) nonzero += room[i] != 0;
  EXPECT_EQ(nonzero, 0u);
  room[kSize / 2] = 9;
  EXPECT_EQ(room[kSize / 2], 9);
  std::free(room);
}

}  // namespace
