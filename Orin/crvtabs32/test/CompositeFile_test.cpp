#include "Orin/crvtabs32/io/CompositeFile.h"

#include <gtest/gtest.h>

#include <string>

#include "Orin/crvtabs32/io/Crc.h"
#include "Orin/crvtabs32/io/Error.h"
#include "Orin/crvtabs32/test/TestFiles.h"

namespace suite::crvtabs {
namespace {

using test::Bytes;

// Written by hand: header "CNFG" with the CRC bytes 0x34 0x12 (not checked on reading),
// "networkd" with an odd 5-byte body and its pad byte, "empty" of length 0, "Sw_Descr"
// of 2 bytes, then the end marker.
const Bytes kImage = {
    'C', 'N', 'F',  'G',  0x34, 0x12, 'n',  'e',  't',  'w',  'o',  'r',  'k',  'd',  0,   0,   0,   0,
    0,   0,   0x00, 0x00, 0x00, 0x05, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xEE, 'e',  'm',  'p', 't', 'y', 0,
    0,   0,   0,    0,    0,    0,    0,    0,    0x00, 0x00, 0x00, 0x00, 'S',  'w',  '_', 'D', 'e', 's',
    'c', 'r', 0,    0,    0,    0,    0,    0,    0x00, 0x00, 0x00, 0x02, 0xB1, 0xB2, 0,   0,   0,   0,
    0,   0,   0,    0,    0,    0,    0,    0,    0,    0,    0xFF, 0xFF, 0xFF, 0xFF,
};

class CompositeFileTest : public test::InstallRootTest {
 protected:
  std::filesystem::path write(const std::string& name, const Bytes& bytes) {
    const auto path = root_ / "active" / name;
    test::writeFile(path, bytes);
    return path;
  }
};

TEST_F(CompositeFileTest, OpensByPathAndIndexesTheLists) {
  CompositeFile file(write("set1.cfg", kImage).string());
  EXPECT_FALSE(file.IsCompleteCfg());
  EXPECT_EQ(file.CompleteCfgCrc(), 0x1234) << "low byte first";

  const LIST_INFO* list = file.First();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetName(), "NETWORKD");
  EXPECT_EQ(list->GetOffset(), 24);
  EXPECT_EQ(list->GetLength(), 5u);
  list = file.Next();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetName(), "EMPTY");
  EXPECT_EQ(list->GetOffset(), 24 + 6 + 18) << "the odd body is followed by one pad byte";
  list = file.Next();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetName(), "SW_DESCR");
  EXPECT_EQ(file.Next(), nullptr);
  EXPECT_EQ(file.Next(), nullptr);

  EXPECT_EQ(file.FindList("empty"), 0);
  EXPECT_EQ(file.FindList("NETWORKD"), 5);
  std::uint8_t body[5];
  EXPECT_EQ(file.Read(body, 5L), 5);
  EXPECT_EQ(body[0], 0xA1);
  EXPECT_EQ(body[4], 0xA5);
  EXPECT_EQ(file.FindList("sw_descr"), 2);
  EXPECT_EQ(file.GetOffset(), 66);
  EXPECT_EQ(file.FindList("sw_desc"), -1) << "names are compared whole";
  EXPECT_EQ(file.GetOffset(), 66) << "a failed lookup leaves the position";
}

TEST_F(CompositeFileTest, BareNamesFindTheActiveFolderAndItsHeaderRules) {
  write("Complete.Cfg", kImage);
  CompositeFile complete("complete.cfg");
  EXPECT_TRUE(complete.IsCompleteCfg());
  EXPECT_EQ(complete.CompleteCfgCrc(), 0x1234);
  EXPECT_EQ(complete.GetNumLists(), 3);

  CompositeFile byDefault;
  EXPECT_EQ(byDefault.FindList("networkd"), 5);

  // Any other bare name has no file header: its first list starts at offset 0.
  write("other.cfg", Bytes(kImage.begin() + 6, kImage.end()));
  CompositeFile other("other.cfg");
  EXPECT_FALSE(other.IsCompleteCfg());
  EXPECT_EQ(other.CompleteCfgCrc(), 0xFFFF);
  EXPECT_EQ(other.FindList("networkd"), 5);
  EXPECT_EQ(other.GetOffset(), 18);

  // A path to a file without the header's signature (a board's CONFIG.DAT) is read from
  // offset 0 too.
  const auto board = write("CONFIG.DAT", Bytes(kImage.begin() + 6, kImage.end()));
  CompositeFile config(board.string());
  EXPECT_EQ(config.CompleteCfgCrc(), 0xFFFF);
  EXPECT_EQ(config.GetNumLists(), 3);
  EXPECT_EQ(config.FindList("networkd"), 5);
}

TEST_F(CompositeFileTest, EmptyFileDuplicatesAndViews) {
  CompositeFile empty(write("e.cfg", test::container({})).string());
  EXPECT_EQ(empty.First(), nullptr);

  const Bytes one = {1}, two = {2};
  CompositeFile file(
      write("d.cfg", test::container({{"tal_depn", one}, {"tal_rely", two}, {"tal_depn", two}})).string());
  EXPECT_EQ(file.FindList("TAL_DEPN"), 1);
  std::uint8_t byte = 0;
  file.Read(&byte, 1L);
  EXPECT_EQ(byte, 1) << "the first of two lists of one name wins";

  CompositeFile view(file, "depn");
  EXPECT_EQ(view.GetNumLists(), 2);
  EXPECT_EQ(view.FindList("tal_rely"), -1);
  EXPECT_EQ(view.FindList("tal_depn"), 1);
  EXPECT_EQ(view.GetRoot(), &file);
}

TEST_F(CompositeFileTest, RefusesDamagedFiles) {
  struct Case {
    const char* what;
    Bytes bytes;
    std::string error;
  };
  Bytes pastEnd = kImage;
  pastEnd[23] = 0x50;  // networkd claims 0x50 bytes
  const Case cases[] = {
      {"cut inside a list header", Bytes(kImage.begin(), kImage.begin() + 40),
       "Condition (fread(&ld,1,sizeof(LIST_DEF),fp)"},
      {"no end marker", Bytes(kImage.begin(), kImage.end() - 18), "Condition (fread(&ld,1,sizeof(LIST_DEF),fp)"},
      {"list length past the end", pastEnd, "Error in list NETWORKD in CompositeFile::CompositeFile()."},
      {"shorter than its header", Bytes{'C', 'N', 'F', 'G', 0x34}, "Condition (fread(header"},
      {"three bytes", Bytes{'C', 'N', 'F'}, "Condition (fread(&ld,1,sizeof(LIST_DEF),fp)"},
  };
  for (const auto& c : cases) {
    const auto path = write("bad.cfg", c.bytes);
    try {
      CompositeFile file(path.string());
      ADD_FAILURE() << c.what << ": opened";
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.error, 0), 0u) << c.what << ": " << e.what();
    }
  }
  try {
    CompositeFile file("absent.cfg");
    ADD_FAILURE() << "opened a missing file";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()),
              "Could not open " + (root_ / "active" / "absent.cfg").string() + " in CompositeFile::CompositeFile().");
  }
}

// A compiled set must carry its header: a file without one, which the constructor reads as
// a board's configuration file, is refused as no set, and each failure has its own type.
TEST_F(CompositeFileTest, ACompiledSetMustStartWithItsHeader) {
  const CompositeFile set = CompositeFile::OpenCompiledSet(write("set.cfg", kImage));
  EXPECT_EQ(set.GetNumLists(), 3);
  EXPECT_EQ(set.CompleteCfgCrc(), 0x1234);
  EXPECT_EQ(set.EndMarkerOffset(), static_cast<long>(kImage.size() - 18)) << "just past the last body";

  Bytes otherHeader = kImage;
  otherHeader[0] = 'X';
  const Bytes headerless(kImage.begin() + 6, kImage.end());
  EXPECT_EQ(CompositeFile(write("board.dat", headerless).string()).GetNumLists(), 3) << "read as found";
  enum class Failure { NotASet, Other };
  struct Case {
    const char* what;
    Bytes bytes;
    Failure failure;
    std::string error;
  };
  const Case cases[] = {
      {"another header", otherHeader, Failure::NotASet, "is not a valid configuration set."},
      {"no header", headerless, Failure::NotASet, "is not a valid configuration set."},
      {"three bytes", Bytes{'C', 'N', 'F'}, Failure::Other, "Condition (fread(header"},
      {"five bytes", Bytes{'X', 'N', 'F', 'G', 0x34}, Failure::Other, "Condition (fread(header"},
  };
  for (const auto& c : cases) {
    const auto path = write("bad.cfg", c.bytes);
    try {
      CompositeFile::OpenCompiledSet(path);
      ADD_FAILURE() << c.what << ": opened";
    } catch (const NotACompiledSet& e) {
      EXPECT_EQ(c.failure, Failure::NotASet) << c.what;
      EXPECT_EQ(std::string(e.what()), path.string() + " " + c.error) << c.what;
    } catch (const Error& e) {
      EXPECT_EQ(c.failure, Failure::Other) << c.what;
      EXPECT_EQ(std::string(e.what()).rfind(c.error, 0), 0u) << c.what << ": " << e.what();
    }
  }
  EXPECT_THROW(CompositeFile::OpenCompiledSet(root_ / "active" / "absent.cfg"), CannotOpen);
}

TEST(Crc, PublishedCheckValues) {
  const std::string digits = "123456789";
  std::uint16_t modbus = 0xFFFF;
  Crc(digits.data(), static_cast<long>(digits.size()), modbus);
  EXPECT_EQ(modbus, 0x4B37);
  std::uint16_t arc = 0;
  Crc(digits.data(), static_cast<long>(digits.size()), arc);
  EXPECT_EQ(arc, 0xBB3D);

  std::FILE* stream = std::tmpfile();
  std::fwrite("6789", 1, 4, stream);
  std::rewind(stream);
  std::uint16_t running = 0xFFFF;
  Crc(digits.data(), 5, running);
  EXPECT_FALSE(Crc(stream, 10, running)) << "the file ends after 4 of 10 bytes";
  EXPECT_EQ(running, 0x4B37) << "the 4 bytes are folded in";
  std::fclose(stream);
}

}  // namespace
}  // namespace suite::crvtabs
