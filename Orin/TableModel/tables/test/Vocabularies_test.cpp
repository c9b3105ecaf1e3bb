#include "Orin/TableModel/tables/Vocabularies.h"

#include <gtest/gtest.h>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/document/InstanceCounts.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/test/TraceRecorder.h"
#include "Orin/TableModel/enums/EnumerationMapBuilder.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/fixtures/EventLog.h"
#include "Orin/TableModel/global/PanelSetTypes.h"

namespace orin::model {
namespace {

class VocabulariesTest : public ::testing::Test {
 protected:
  ~VocabulariesTest() override {
    int16_t cancel = 0;
    doc->Shutdown(cancel);
  }
  std::vector<std::string> Names(const TablePtr& set) {
    std::vector<std::string> names;
    for (const auto& row : set->Rows()) names.push_back(row->Name());
    return names;
  }

  test::TraceRecorder trace;
  std::shared_ptr<Document> doc = Document::Create();
};

struct ItemText {
  int32_t value;
  const char* text;
  const char* exported;
};

struct MapCase {
  int32_t id;
  int32_t count;
  ItemText first, last;
  const char* defaultExport;
  int32_t defaultImport, defaultValue;
};

TEST_F(VocabulariesTest, EveryMapHasItsItemsAndDefaults) {
  const MapCase cases[] = {
      {0, 4, {0, "<None>", ""}, {3, "M3 (Mode 3)", "M3"}, "", 0, 0},
      {1, 34, {0, "<None>", ""}, {29, "UMD7C Out", "Oumd7c"}, "", 0, 0},
      {2, 2, {0, "", ""}, {1, "#", "#"}, "", 0, 0},
      {3, 9, {0, "UND", "UND"}, {8, "Record (Not Implemented)", "Record"}, "", 0, 0},
      {4, 20, {0, "<None>", "<None>"}, {21, "UMD7C", "UMD7C"}, "", 0, 0},
      {5, 3, {1, "Auto 24-bit", "Auto 24"}, {3, "Force 20-bit", "Force 20"}, "", 1, 1},
      {7, 2, {1, "Auto sense", "Auto"}, {2, "Force conversion", "Force"}, "", 1, 1},
      {8, 11, {1, "48 kHz narrow", "48K nrw"}, {11, "Manual selection", "Manual"}, "", 5, 5},
      {9,
       9,
       {1, "16sig/20sent (16 significant bits, 20 bits sent)", "16sig/20sent"},
       {9, "24sig/24sent (Dither off, 24 bits sent)", "24sig/24sent"},
       "",
       5,
       5},
      {11, 3, {0, "<None>", ""}, {2, "A/C (Auto Cancel)", "A/C"}, "", 0, 0},
      {12, 8, {1, "9.5 (5.5 PAL)", "9.5 (5.5 PAL)"}, {8, "13 (9.0 PAL)", "13 (9.0 PAL)"}, "", 3, 3},
      {14, 18, {0, "<None>", ""}, {14, "UMD7C", "umd7c"}, "", 0, 0},
      {15, 3, {0, "<None>", ""}, {3, "CP7100", "cp7100"}, "", 0, 0},
      {16, 3, {0, "<None>", ""}, {2, "Sony Mch", "Sony Mch"}, "", 0, 0},
      {17, 26, {0, "<None>", ""}, {17, "VMC-6100E", "VMC6100E"}, "", 0, 0},
      {18, 4, {0, "<None>", ""}, {3, "Def", "Def"}, "", 0, 0},
      {20, 82, {0, "<None>", ""}, {81, "VMC-6100", "VMC-6100"}, "", 0, 0},
      {21, 17, {0, "<None>", ""}, {19, "NP (Native Protocol Board)", "NP"}, "", 0, 0},
      {22, 20, {0, "<None>", ""}, {15, "UMD7C", "umd7c"}, "", 0, 0},
      {23, 3, {0, "<None>", ""}, {2, "CP7100", "cp7100"}, "", 0, 0},
      {25, 2, {1, "S (Super)", "S"}, {2, "E (Extended)", "E"}, "", 0, 1},
      {26, 6, {0, "<None>", ""}, {6, "DXC2-CP", "DXC2-CP"}, "", 0, 0},
      {30, 4, {1, "+8 dBu", "+8 dBu"}, {4, "-3 dBu", "-3 dBu"}, "", 2, 2},
      {33, 13, {0, "<None>", ""}, {12, "525 Composite (DVP/AVP only)", "525 Composite (DVP/AVP only)"}, "", 0, 0},
      {34, 3, {0, "", ""}, {2, "KEY2_DIR", "KEY2_DIR"}, "", 0, 0},
      {35, 5, {0, "", ""}, {4, "ISO4_DIR", "ISO4_DIR"}, "", 0, 0},
      {36, 5, {0, " ", " "}, {4, "Audio 5/6", "Audio 5/6"}, "", 0, 0},
      {37, 5, {0, "", ""}, {4, "Cross-fade", "Cross-fade"}, "", 0, 0},
      {40, 4, {0, "<None>", ""}, {4, "VANTR", "cpvantr"}, "", 0, 0},
      {41, 40, {0, "UND (Undefined)", "UND"}, {39, "P8R (SWP08 Router Control)", "P8R"}, "UND", 0, 0},
      {42, 9, {0, "UND", "UND"}, {1, "1200", "1200"}, "UND", 0, 0},
      {43, 9, {0, "<None>", ""}, {8, "4LLT (4-line left translucent)", "4LLT"}, "", 0, 0},
      {44, 28, {0, "<None>", ""}, {28, "SWP08", "P"}, "", 0, 0},
      {45, 3, {0, " ", ""}, {2, "Enforce", "E"}, " ", 0, 0},
      {46, 5, {0, "<None>", ""}, {4, "Audio", "A"}, " ", 0, 0},
      {47, 3, {0, "-", "-"}, {6, "SI", "G"}, "-", 0, 0},
      {48, 5, {1, "NTSC", "NTSC"}, {5, "1080i 59.94Hz", "1080i 59.94Hz"}, "NTSC", 1, 1},
      {49, 5, {0, "", "UND"}, {4, "<Off>", "OFF"}, "", 0, 0},
      {50, 2, {1, "VC8(Color 80)", "VC8"}, {2, "VB8(B/W 80)", "VB8"}, "", 1, 1},
      {6, 13, {1, "-24 dB", "-24 dB"}, {13, "-12 dB", "-12 dB"}, "", 5, 5},
      {10, 32, {0, "", ""}, {31, "31", "31"}, "", 0, 0},
      {13, 25, {0, "", ""}, {24, "11PM", "11PM"}, "", 0, 0},
      {19, 13, {0, "", ""}, {12, "DEC", "DEC"}, "", 0, 0},
      {24, 102, {-1, " ", " "}, {100, "100", "100"}, "", -1, -1},
      {27, 21, {1, "10 dB L(eft)", "10 dB L"}, {21, "10 dB R(ight)", "10 dB R"}, "", 11, 11},
      {28, 49, {1, "+24 dB", "+24 dB"}, {49, "-24 dB", "-24 dB"}, "", 25, 25},
      {29, 9, {1, "-5 dB", "-5 dB"}, {9, "Mute", "Mute"}, "", 8, 8},
      {31, 62, {1, "0 dB", "0 dB"}, {62, "mute", "mute"}, "", 61, 61},
      {32, 38, {1, "+Infinit", "+Infinit"}, {38, "-18 dB", "-18 dB"}, "", 8, 8},
      {38, 301, {-1, " ", " "}, {299, "9:29", "9:29"}, "", -1, -1},
      {39, 305, {-1, " ", " "}, {299, "9:29", "9:29"}, "", -1, -1},
  };
  ASSERT_EQ(std::size(cases), size_t{ENUM_END});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    auto map = doc->EnumerationMap(c.id);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->Count(), c.count);
    for (const auto& [expected, item] : {std::pair{c.first, map->Items().front()}, {c.last, map->Items().back()}}) {
      EXPECT_EQ(item->EnumeratedValue, expected.value);
      EXPECT_EQ(item->TableText, expected.text);
      EXPECT_EQ(item->ExportValue, expected.exported);
    }
    EXPECT_EQ(map->DefaultExport(), c.defaultExport);
    EXPECT_EQ(map->DefaultImport(), c.defaultImport);
    EXPECT_EQ(map->DefaultValue(), c.defaultValue);
  }
  EXPECT_TRUE(trace.errors.empty());
  EXPECT_EQ(doc->EnumerationMap(ENUM_END), nullptr);
  EXPECT_TRUE(trace.Asserted("eMap=51"));
  EXPECT_EQ(doc->EnumerationMap(-1), nullptr);
  EXPECT_TRUE(trace.Asserted("eMap=-1"));
}

TEST_F(VocabulariesTest, SetTypeTextsComeFromThePanelTypeNames) {
  EXPECT_EQ(doc->CPTypeName(CPTYPE_ZUDE, " In"), "DOVA In");
  EXPECT_EQ(doc->CPTypeName(CPTYPE_540, ""), "CP 540");
  struct Case {
    int32_t map, value;
    const char* text;
    const char* exported;
  };
  const Case cases[] = {
      {ENUM_CATSET_CPTYPES, CPCATSETTYPE_ZUDE_IN, "DOVA In", "Idova"},
      {ENUM_CATSET_CPTYPES, CPCATSETTYPE_ZUDE_OUT, "DOVA Out", "Odova"},
      {ENUM_INPSET_CPTYPES, CPINPSETTYPE_ZUDE, "DOVA", "dova"},
      {ENUM_OUTSET_CPTYPES, CPOUTSETTYPE_ZUDE, "DOVA", "dova"},
      {ENUM_CATSET_CPTYPES, CPCATSETTYPE_540_OUT, "CP 540 Out", "Ocp540"},
      {ENUM_CATSET_CPTYPES, CPCATSETTYPE_VANTOR_IN, "VANTR In", "Icpvantr"},
      {ENUM_SECONDS_FRAMES_WITH_SPEEDS, -3, "MED", "MED"},
      {ENUM_SECONDS_FRAMES_WITH_BLANK, 30, "1:00", "1:00"},
      {ENUM_SECONDS_FRAMES_WITH_SPEEDS, 157, "5:07", "5:07"},
      {ENUM_HOURS, 1, "12AM", "12AM"},
      {ENUM_HOURS, 13, "12PM", "12PM"},
      {ENUM_VANTORCONTROLDEFAULT_AUDIOBALANCE, 6, "05 dB L(eft)", "05 dB L"},
      {ENUM_VANTORCONTROLDEFAULT_AUDIOLEVEL, 22, "+3 dB", "+3 dB"},
      {ENUM_VANTORCONTROLDEFAULT_OVERRATIO, 8, "+12 dB", "+12 dB"},
      {ENUM_SERPROT_BAUDRATE, 8, "230K", "230K"},
      {ENUM_SERPROT_BAUDRATE, 6, "38400", "38.4"},
      {ENUM_SWITOUT_SECURITYTYPE, 5, nullptr, "Q"},
      {ENUM_DAP_REFERENCEMODES, 7, "44.1 kHz internal", ""},
      {ENUM_CPDEFAULT_MCFUNCTIONS, 8, "Record (Not Implemented)", "Record"},
  };
  for (const auto& c : cases) {
    auto item = doc->EnumerationMap(c.map)->ItemOf(c.value);
    ASSERT_NE(item, nullptr) << c.map << " " << c.value;
    if (c.text) {
      EXPECT_EQ(item->TableText, c.text);
    }
    EXPECT_EQ(item->ExportValue, c.exported) << c.map << " " << c.value;
  }
  EXPECT_EQ(doc->EnumerationMap(ENUM_VANTORFILLTYPES)->ItemOf(3), nullptr);
  EXPECT_EQ(doc->EnumerationMap(ENUM_SYNCSTANDARD)->ItemOf(0), nullptr);
  EnumerationMap zeroes;
  FillMapWithSecondsAndFrames(zeroes, true);
  EXPECT_EQ(zeroes.ItemOf(299)->TableText, "09:29");
}

TEST_F(VocabulariesTest, DefaultCategorySets) {
  auto sb = doc->DefaultInputCategorySet(CPINPSETTYPE_5206B);
  ASSERT_NE(sb, nullptr);
  EXPECT_EQ(Names(sb).front(), "ALL SRC");
  EXPECT_EQ(Names(sb).back(), "config");
  EXPECT_EQ(sb->Count(), 20);
  EXPECT_EQ(Names(doc->DefaultOutputCategorySet(CPOUTSETTYPE_5206B)).front(), "ALL DEST");
  for (auto set :
       {doc->DefaultInputCategorySet(CPINPSETTYPE_ESXTND), doc->DefaultOutputCategorySet(CPOUTSETTYPE_ESXTND)}) {
    auto names = Names(set);
    ASSERT_EQ(names.size(), 98u);
    EXPECT_EQ(names[19], "D");
    EXPECT_EQ(names[20], "CAT_21");
    EXPECT_EQ(names[97], "CAT_98");
  }
  EXPECT_EQ(doc->DefaultInputCategorySet(CPINPSETTYPE_6350), nullptr);
  EXPECT_EQ(doc->DefaultInputCategorySet(CPINPSETTYPE_MC6120L), nullptr);
  EXPECT_EQ(doc->DefaultInputCategorySet(0), nullptr);
  EXPECT_EQ(doc->DefaultOutputCategorySet(CPOUTSETTYPE_6350), nullptr);
  EXPECT_EQ(doc->DefaultInputCategorySet(CPINPSETTYPE_END + 100), nullptr);
  EXPECT_EQ(Names(doc->DefaultOutputCategorySet(CPOUTSETTYPE_540)), (std::vector<std::string>{"dflt"}));
  // Stored as listed, not cut to the type's mnemonic length.
  EXPECT_EQ(Names(doc->DefaultInputCategorySet(CPINPSETTYPE_6108))[12], "STUDIO");
  EXPECT_EQ(doc->DefaultInputCategorySet(CPINPSETTYPE_7100), doc->DefaultInputCategorySet(CPINPSETTYPE_7100));
  EXPECT_EQ(sb->GetValue(0).Text(), "");
  EXPECT_EQ(sb->GetValue(1).Number(), CPCATSETTYPE_5206B_IN);
  EXPECT_EQ(sb->GetDocument(), nullptr);
  // Building them left the Document clean and among no named sets.
  EXPECT_FALSE(doc->IsDirty());
  EXPECT_TRUE(doc->TableNames(TABLE_CATEGORYSET)->empty());
  EXPECT_TRUE(trace.errors.empty());
}

// A default set is made when its type is first asked for, once per Document, and goes with
// its Document; the maps are the process's, the same for every Document.
TEST(VocabulariesLeakCheck, EachDefaultSetIsMadeWhenFirstAskedForAndGoesWithItsDocument) {
  test::TraceRecorder trace;
  const int32_t before = InstanceCounts::Count("CategorySetTable");
  {
    auto doc = Document::Create();
    auto other = Document::Create();
    EXPECT_EQ(InstanceCounts::Count("CategorySetTable"), before);
    EXPECT_EQ(doc->EnumerationMap(ENUM_CPTYPES), other->EnumerationMap(ENUM_CPTYPES));
    const auto vantor = doc->DefaultInputCategorySet(CPINPSETTYPE_VANTOR);
    ASSERT_NE(vantor, nullptr);
    EXPECT_EQ(doc->DefaultInputCategorySet(CPINPSETTYPE_VANTOR), vantor);
    EXPECT_NE(other->DefaultInputCategorySet(CPINPSETTYPE_VANTOR), vantor);  // each Document its own
    EXPECT_EQ(InstanceCounts::Count("CategorySetTable"), before + 2);
    for (auto* d : {doc.get(), other.get()}) {
      int16_t cancel = 0;
      d->Shutdown(cancel);
    }
  }
  EXPECT_EQ(InstanceCounts::Count("CategorySetTable"), before);
  EXPECT_TRUE(trace.errors.empty());
}

TEST(VocabulariesLeakCheck, IsCleanAfterShutdownAndTheDefaultsGoWithTheDocument) {
  test::TraceRecorder trace;
  std::weak_ptr<ITable> defaults;
  {
    auto doc = Document::Create();
    defaults = doc->DefaultInputCategorySet(CPINPSETTYPE_ESXTND);
    int16_t cancel = 0;
    doc->Shutdown(cancel);
    EXPECT_TRUE(doc->CheckForUnReleasedObjects().empty());
    EXPECT_EQ(defaults.lock()->Count(), 98);
  }
  for (const auto& m : trace.messages) EXPECT_EQ(m.rfind("Outstanding", 0), std::string::npos) << m;
  EXPECT_TRUE(defaults.expired());
}

}  // namespace
}  // namespace orin::model
