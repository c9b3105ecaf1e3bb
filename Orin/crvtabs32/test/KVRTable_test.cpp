#include "Orin/crvtabs32/io/KVRTable.h"

#include <gtest/gtest.h>

#include "Orin/crvtabs32/io/CompositeFile.h"
#include "Orin/crvtabs32/tables/AudioMode.h"
#include "Orin/crvtabs32/test/TestFiles.h"

namespace suite::crvtabs {
namespace {

using test::Bytes;

// A record with a 16-bit and a 32-bit big-endian field around a text byte.
struct ProbeLayout {
  static constexpr std::size_t kSize = 7;
  static constexpr std::array<Word, 2> kWords{{{0, u16}, {3, u32}}};
};

class ProbeTable : public KVRTable<ProbeLayout> {
 public:
  using KVRTable::KVRTable;
  std::uint16_t Word16(int i) const { return U16(i, 0); }
  char Letter(int i) const { return Char(i, 2); }
  std::uint32_t Word32(int i) const { return U32(i, 3); }
  void Add(const std::uint8_t* record) { AddRawElement(record); }
};

// Element i: 0x1i 0x2i | 'a'+i | 0x3i 0x4i 0x5i 0x6i
Bytes probeRecords(int count) {
  Bytes bytes;
  for (int i = 0; i < count; ++i) {
    const auto n = static_cast<std::uint8_t>(i);
    bytes.insert(bytes.end(), {static_cast<std::uint8_t>(0x10 + n), static_cast<std::uint8_t>(0x20 + n),
                               static_cast<std::uint8_t>('a' + n), static_cast<std::uint8_t>(0x30 + n),
                               static_cast<std::uint8_t>(0x40 + n), static_cast<std::uint8_t>(0x50 + n),
                               static_cast<std::uint8_t>(0x60 + n)});
  }
  return bytes;
}

struct BigLayout {
  static constexpr std::size_t kSize = 396;
  static constexpr std::array<Word, 1> kWords{{{0, u16}}};
};

struct BigTable : KVRTable<BigLayout> {
  using KVRTable::KVRTable;
  std::uint16_t Number(int i) const { return U16(i, 0); }
};

class KVRTableTest : public test::InstallRootTest {
 protected:
  std::filesystem::path write(const Bytes& image) {
    const auto path = root_ / "set.cfg";
    test::writeFile(path, image);
    return path;
  }
};

TEST_F(KVRTableTest, TurnsEachElementToHostOrderOnceOnFirstFetch) {
  CompositeFile file(write(test::container({{"probe", probeRecords(6)}})).string());
  ProbeTable table(file, "PROBE");
  ASSERT_EQ(table.GetNumElements(), 6);
  EXPECT_FALSE(table.isSwapped(5));
  const std::uint8_t* first = table.GetElement(5);
  EXPECT_EQ(table.GetElement(5), first) << "the same storage";
  EXPECT_EQ(table.Word16(5), 0x1525);
  EXPECT_EQ(table.Letter(5), 'f');
  EXPECT_EQ(table.Word32(5), 0x35455565u);
  EXPECT_TRUE(table.isSwapped(5));
  EXPECT_FALSE(table.isSwapped(4)) << "elements never fetched stay in file order";
}

TEST_F(KVRTableTest, LoadsWholeElementsFromAnOffsetOrACount) {
  struct Case {
    const char* what;
    long offset;
    int count;
    int elements;
    std::uint16_t firstWord;
  };
  const Case cases[] = {
      {"all whole elements; trailing bytes ignored", 0, 0, 5, 0x1020},
      {"a count", 0, 2, 2, 0x1020},
      {"an offset of one element", 7, 0, 4, 0x1121},
      {"an offset and a count", 14, 3, 3, 0x1222},
  };
  auto body = probeRecords(5);
  body.push_back(0xEE);  // 36 bytes: five elements and a stray byte
  CompositeFile file(write(test::container({{"probe", body}})).string());
  for (const auto& c : cases) {
    ProbeTable table(file, "probe", c.offset, c.count);
    ASSERT_EQ(table.GetNumElements(), c.elements) << c.what;
    EXPECT_EQ(table.Word16(0), c.firstWord) << c.what;
  }
  ProbeTable absent(file, "absent");
  EXPECT_EQ(absent.GetNumElements(), 0);
  EXPECT_FALSE(absent.IsPresent());
}

TEST_F(KVRTableTest, RefusesWhatTheListCannotHold) {
  struct Case {
    const char* what;
    const char* list;
    long offset;
    int count;
    std::string error;
  };
  const Case cases[] = {
      {"count past the end", "probe", 0, 6, "Specified element count doesn't fit in the list in RawTable::RawTable."},
      {"offset past the end", "probe", 36, 0, "Offset is larger than list in RawTable::RawTable."},
      {"offset into an absent list", "absent", 7, 0, "Offset is larger than list in RawTable::RawTable."},
  };
  CompositeFile file(write(test::container({{"probe", probeRecords(5)}})).string());
  for (const auto& c : cases) {
    try {
      ProbeTable table(file, c.list, c.offset, c.count);
      ADD_FAILURE() << c.what;
    } catch (const Error& e) {
      EXPECT_EQ(e.what(), c.error) << c.what;
    }
  }
  ProbeTable table(file, "probe");
  try {
    table.GetElement(5);
    ADD_FAILURE() << "index 5 of 5";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Condition (index < num_ele) failed in file RawTable.cpp(", 0), 0u)
        << e.what();
  }
}

TEST_F(KVRTableTest, LargeListsLoadInChunksOfWholeElements) {
  // 200 records of 396 bytes: chunks of 82, 82 and 36 elements. Each record starts
  // with its own number.
  Bytes body(200 * 396, 0x5A);
  for (int i = 0; i < 200; ++i) {
    body[static_cast<std::size_t>(i) * 396] = static_cast<std::uint8_t>(i >> 8);
    body[static_cast<std::size_t>(i) * 396 + 1] = static_cast<std::uint8_t>(i);
  }
  Bytes bytes(0x7FFF + 3, 0x11);
  CompositeFile file(write(test::container({{"big", body}, {"bytes", bytes}})).string());
  BigTable big(file, "big");
  ASSERT_EQ(big.GetNumElements(), 200);
  for (const int i : {0, 81, 82, 163, 164, 199}) {
    EXPECT_EQ(big.Number(i), i);
  }
  KVRTable<CharLayout> letters(file, "bytes");
  EXPECT_EQ(letters.GetNumElements(), 0x7FFF + 3);
}

TEST_F(KVRTableTest, WritingBackAnUnchangedListGivesIdenticalBytes) {
  const auto image = test::container({{"probe", probeRecords(3)}, {"after", {0xAF, 0xFE}}});
  const auto path = write(image);
  {
    CompositeFile file(path.string(), CompositeFile::Access::ReadWrite);
    ProbeTable table(file, "probe");
    table.GetElement(0);
    table.GetElement(2);
    table.WriteTable();
    EXPECT_EQ(table.Word16(2), 0x1222) << "converted again on the next fetch";
  }
  EXPECT_EQ(test::readFile(path), image);
}

TEST_F(KVRTableTest, WritingBackAChangedListRefreshesTheFileCrc) {
  const auto path = write(test::container({{"probe", probeRecords(3)}, {"after", {0xAF, 0xFE}}}));
  {
    CompositeFile file(path.string(), CompositeFile::Access::ReadWrite);
    ProbeTable table(file, "probe");
    std::array<std::uint8_t, 7> record;
    std::copy_n(table.GetElement(1), record.size(), record.begin());
    SetHostU16(record.data(), 0, 0xBEEF);
    table.PutElement(1, record.data());
    table.WriteTable();
  }
  auto expected = probeRecords(3);
  expected[7] = 0xBE;
  expected[8] = 0xEF;
  const auto bytes = test::readFile(path);
  EXPECT_EQ(bytes, test::container({{"probe", expected}, {"after", {0xAF, 0xFE}}}));
}

TEST_F(KVRTableTest, AGrownListIsNeverWrittenOverTheNextList) {
  const auto image = test::container({{"probe", probeRecords(2)}, {"after", {0xAF, 0xFE}}});
  const auto path = write(image);
  {
    CompositeFile file(path.string(), CompositeFile::Access::ReadWrite);
    ProbeTable table(file, "probe");
    table.Add(probeRecords(3).data() + 14);
    EXPECT_EQ(table.Word16(2), 0x1222);
    try {
      table.WriteTable();
      ADD_FAILURE() << "wrote a grown list";
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), "List probe has grown beyond its place in the file in RawTable:WriteTable.");
    }
  }
  EXPECT_EQ(test::readFile(path), image);
}

TEST_F(KVRTableTest, AFileOpenedForReadingIsNotWritten) {
  const auto image = test::container({{"probe", probeRecords(2)}});
  const auto path = write(image);
  CompositeFile file(path.string());
  ProbeTable table(file, "probe");
  try {
    table.WriteTable();
    ADD_FAILURE() << "wrote a read-only file";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Error writing list in RawTable:WriteTable.");
  }
  EXPECT_EQ(test::readFile(path), image);
}

}  // namespace
}  // namespace suite::crvtabs
