#include "formats/setbuilder/setDescription.h"

#include <gtest/gtest.h>

#include <map>

#include "formats/littleEndian.h"
#include "formats/setbuilder/setWriter.h"

namespace {

TEST(SetDescriptionTest, BadLinesNameTheirLineAndReason) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"set name=A\nboard number=0 name=TOOLONGNAME mac=02:00:00:00:00:01", "line 2: \"name\" is longer than 8"},
      {"board number=0 name=A mac=02:00:00:00:01", "line 1: \"02:00:00:00:01\" is not an Ethernet address"},
      {"level switcher=S name=L board=0 physical=0 inputs=1", "line 1: \"outputs\" is missing"},
      {"level switcher=S name=L board=0 physical=0 inputs=16 outputs=4097 driver=B",
       "line 1: \"outputs\" must be a number from 0 to 4096"},
      {"level switcher=S name=L board=0 physical=0 inputs=4097 outputs=16 driver=c",
       "line 1: \"inputs\" must be a number from 0 to 4096"},
      {"level switcher=S name=L board=0 physical=0 inputs=16 outputs=8193 driver=e",
       "line 1: \"outputs\" must be a number from 0 to 8192"},
      {"level switcher=S name=L board=0 physical=0 inputs=8193 outputs=16 driver=X",
       "line 1: \"inputs\" must be a number from 0 to 8192"},
      {"input name=I L96=1", "line 1: \"L96\" must be a number from 0 to 95"},
      {"input name=I L0=1X", "line 1: entry type of \"L0\" must be P, I, G or g"},
      {"videoref sync=7 line=0", "line 1: \"sync\" must be a number from 0 to 6"},
      {"password text=A level=99 colour=red", "line 1: unknown field \"colour\""},
      {"frobnicate", "line 1: unknown item \"frobnicate\""},
      {"input name=I L0=1\noutput name=O L0=1\nexclude input=CAM9 output=O",
       "line 3: input \"CAM9\" is neither the name of an input of the set nor a number from 0 to 65534"},
      {"set name=\"A", "line 1: unterminated quote"},
      {"card-image list=cf_loadr type=LOADER bytes=12289", "line 1: \"bytes\" must be a number from 1 to 12288"},
      {"card-image list=RTRU type=PROTOCOL bytes=262145", "line 1: \"bytes\" must be a number from 1 to 262144"},
      {"card-image list=cf_seril type=LOADER bytes=10", "line 1: the card image \"cf_seril\" must be of type APP"},
      {"card-image list=RTRU type=APP bytes=10", "line 1: the card image \"RTRU\" must be of type PROTOCOL"},
      {"card-image list=../x type=PROTOCOL bytes=1", "line 1: list \"../x\" must be a plain file name"},
      {"card-image list=RTRU type=PROTOCOL bytes=1\ncard-image list=RTRU type=PROTOCOL bytes=2",
       "line 2: card image \"RTRU\" is given twice"},
      {"card-image list=RTRU type=PROTOCOL bytes=1 text=\"seventeen chars..\"", "line 1: \"text\" is longer than 16"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(rc::setbuilder::SetDescription::Parse(c.text, &error)) << c.text;
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " gave " << error;
  }
}

TEST(SetDescriptionTest, InputsOutputsAndExclusionsByName) {
  std::string error;
  const auto set = rc::setbuilder::SetDescription::Parse(
      "# comment\ninput name=A L0=4\ninput name=B L1=5G\noutput name=O L0=3\nexclude input=B output=O\n", &error);
  ASSERT_TRUE(set) << error;
  EXPECT_EQ(set->inputs[1].levels.at(1).type, 'G');
  EXPECT_EQ(set->inputs[0].levels.at(0).type, 'P');
  ASSERT_EQ(set->exclusions.size(), 1u);
  EXPECT_EQ(set->exclusions[0][0], 1);
  EXPECT_EQ(set->exclusions[0][1], 0);
}

TEST(SetDescriptionTest, FaultsOfMeaningNameTheirLine) {
  const std::string boards =
      "board number=0 name=A mac=02:00:00:00:00:01\n"
      "level switcher=S name=V board=0 physical=0 inputs=4 outputs=2\n";
  struct Case {
    std::string text;
    const char* error;
  };
  const Case cases[] = {
      {boards + "board number=0 name=B mac=02:00:00:00:00:02\n", "line 3: board 0 is given twice (first on line 1)"},
      {boards + "level switcher=S name=W board=7 physical=1 inputs=4 outputs=4\n",
       "line 3: level W is on board 7, which the set does not have"},
      {boards + "input name=I L0=4\n", "line 3: input I: 4 is beyond level V's 4 inputs"},
      {boards + "output name=O L0=2\n", "line 3: output O: 2 is beyond level V's 2 outputs"},
      {boards + "input name=I L1=0\n", "line 3: level 1 is not in the set"},
      {boards + "input name=I L0=0\n\ninput name=I L0=1\n", "line 5: input name I is given twice (first on line 3)"},
      {boards + "output name=O L0=0\noutput name=O L0=1\n", "line 4: output name O is given twice (first on line 3)"},
      {boards + "serial board=0 port=0 protocol=, baud=38400\nserial board=0 port=1 protocol=, baud=38400\n"
                "panel number=0 name=DESK board=0 port=5 model=61166\n",
       "line 5: panel DESK is on port 5 of board 0, which has serial lines on ports 0, 1"},
      {boards + "serial board=0 port=0 protocol=, baud=38400\npanel number=0 name=DESK board=0 port=1 model=61166\n",
       "line 4: panel DESK is on port 1 of board 0, which has one serial line, on port 0"},
      {boards + "panel number=0 name=DESK board=0 port=0 model=61166\n",
       "line 3: panel DESK is on port 0 of board 0, which has no serial lines"},
      // Board A is a router board (type W by default), board 1 an SB board.
      {boards + "sequence list=Q name=OPEN takes=0>1@0 form=long\npanel number=0 name=DESK board=0 model=61167 "
                "sequences=Q\n",
       "line 4: panel DESK's sequence list Q must have form=wide: board 0 reads no other"},
      {boards + "board number=1 name=SB mac=02:00:00:00:00:03 type=B\n"
                "sequence list=Q name=OPEN takes=0>1@0 form=wide\npanel number=0 name=DESK board=1 model=61167 "
                "sequences=Q\n",
       "line 5: panel DESK's sequence list Q must have form=long: board 1 reads no other"},
      {boards + "sequence list=Q name=OPEN takes=0>1@0\npanel number=0 name=DESK board=0 model=61167 sequences=Q\n",
       "line 4: panel DESK's sequence list Q must have form=wide: board 0 reads no other"},
      {boards +
           "override list=V name=BARS source=1 levels=0\npanel number=0 name=DESK board=0 model=61167 overrides=V\n",
       "line 4: panel DESK's override list V must be long=yes: board 0 reads no other"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(rc::setbuilder::SetDescription::ParseAndCheck(c.text, &error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
  std::string error;
  EXPECT_TRUE(rc::setbuilder::SetDescription::ParseAndCheck(boards + "input name=I L0=3\noutput name=O L0=1\n", &error))
      << error;
  EXPECT_TRUE(rc::setbuilder::SetDescription::ParseAndCheck(
      boards + "sequence list=Q name=OPEN takes=0>1@0 form=wide\noverride list=V name=BARS source=1 levels=0 long=yes\n"
               "panel number=0 name=DESK board=0 model=61167 sequences=Q overrides=V\n",
      &error))
      << error;
}

TEST(SetDescriptionTest, CardImageIsItsAttributeRecordThenItsBytes) {
  std::string error;
  const auto set = rc::setbuilder::SetDescription::Parse(
      "card-image list=cf_loadr type=LOADER bytes=12288 name=BOOT text=\"loader 1\" seed=3\n", &error);
  ASSERT_TRUE(set) << error;
  const auto bytes = rc::setbuilder::SetWriter::CardImageBytes(set->cardImages.at(0));
  ASSERT_EQ(bytes.size(), 100u + 12288u);
  EXPECT_EQ(formats::readLittleEndian32(bytes.data() + 4), 12288u);
  EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data() + 8), "LOADER");
  EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data() + 17), "BOOT");
  EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data() + 83), "loader 1");
  EXPECT_EQ(bytes[99], 0) << "the text ends inside its field";
  EXPECT_EQ(bytes[100], 3);
  EXPECT_EQ(bytes[101], 10);
}

// A board's serial ports are written twice: "sbprtnew" with the board's protocol codes and
// "sb_portp" with the protocols' numbers that the PC's tables read (0 when not given).
TEST(SetDescriptionTest, SerialPortsGoToTheBoardsListAndThePcsList) {
  std::string error;
  const auto set = rc::setbuilder::SetDescription::Parse(
      "board number=0 name=CP1 type=W mac=00:00:0a:0a:01:0b\n"
      "serial board=0 port=0 protocol=, baud=38400\n"
      "serial board=0 port=1 protocol=c baud=9600 number=5\n",
      &error);
  ASSERT_TRUE(set) << error;
  std::map<std::string, std::vector<std::uint8_t>> lists;
  for (const auto& list : rc::setbuilder::SetWriter::Lists(*set)) lists[list.name] = list.body;
  EXPECT_EQ(lists["sbprtnew"], (std::vector<std::uint8_t>{0, 0, 0, ',', 0, 0, 1, 'c'}));
  EXPECT_EQ(lists["sb_portp"], (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 1, 5}));
  EXPECT_FALSE(rc::setbuilder::SetDescription::Parse("serial board=0 port=0 protocol=c baud=1 number=256\n", &error));
}

// A button of an 8-character or CP-7100 set names, in bytes 2 to 9, the logical input or
// output it stands for: outputs in a set a panel uses as its output set, inputs otherwise.
TEST(SetDescriptionTest, EachButtonNamesItsLogicalInputOrOutput) {
  std::string error;
  const auto set = rc::setbuilder::SetDescription::Parse(
      "input name=CAM1 L0=0\ninput name=CAM2 L0=1\noutput name=PGM L0=0\noutput name=MON1 L0=1\n"
      "set-list name=INS format=cp7100 categories=CAMS:0:2 buttons=C2:1,C1:0\n"
      "set-list name=OUTS format=8 categories=MON:0:2 buttons=M1:1,NONE:-\n"
      "panel number=0 name=P board=0 model=61162 input=INS output=OUTS\n",
      &error);
  ASSERT_TRUE(set) << error;
  const auto lists = rc::setbuilder::SetWriter::Lists(*set);
  const auto button = [&](const std::string& list, std::size_t categories, std::size_t slot, int n) {
    for (const auto& l : lists)
      if (l.name == list) {
        const std::size_t at = slot * (categories + 1) + 20 * static_cast<std::size_t>(n) + 2;
        return std::string(l.body.begin() + static_cast<long>(at), l.body.begin() + static_cast<long>(at) + 8);
      }
    return std::string("missing");
  };
  EXPECT_EQ(button("INS", 20, 12, 0), "CAM2    ");
  EXPECT_EQ(button("INS", 20, 12, 1), "CAM1    ");
  EXPECT_EQ(button("OUTS", 20, 8, 0), "MON1    ");
  EXPECT_EQ(button("OUTS", 20, 8, 1), std::string(8, '\0'));  // a button of no output names none
}

}  // namespace
