// The configuration server's table components through a real setupserver process, started
// by activation in an installation root of the test's own whose active set holds every
// list the tables read. Each case is one call by method name; its reply is read whole
// (status, text and every out-parameter, also on failure).
#include <sstream>

#include "Orin/crvtabs32/test/TableSet.h"
#include "platform/sys/LockFile.h"
#include "suite/lib/common/ConfigurationLock.h"
#include "suite/schema/setup.capnp.h"
#include "suite/schema/tables.capnp.h"
#include "tests/suite/ComponentCall.h"
#include "tests/suite/SuiteFixture.h"

namespace suite::testing {
namespace {

using namespace suite::schema;
namespace fixture = suite::crvtabs::test;

// One call of a component's method by name, with its arguments as text.
struct Case {
  const char* method;
  std::vector<std::string> args;
  HRESULT code;
  std::string values;  // the out-parameters, or the start of the failure text
};

class SetupTables : public SuiteFixture {
 protected:
  void SetUp() override {
    prepare(false);
    if (HasFatalFailure())
      return;
    const std::string info = fixture::kTableSetCpInfo;
    fixture::writeFile(root_ / "Config" / "common" / "cp_info", fixture::Bytes(info.begin(), info.end()));
    fixture::writeFile(root_ / "active" / "COMPLETE.CFG", fixture::tableSet());
  }

  template <typename I>
  static ComPtr<platform::com::schema::Unknown> create(const char* progId) {
    return CreateComponent<I>(progId);
  }

  // Calls `method` of interface I on the component.
  template <typename I>
  static Reply call(ComPtr<platform::com::schema::Unknown>& object, const char* method,
                    const std::vector<std::string>& args) {
    return CallByName<I>(object, method, args);
  }

  // Each case in turn on one component; a failure's text must start with `values`.
  template <typename I>
  void check(ComPtr<platform::com::schema::Unknown>& object, const std::vector<Case>& cases) {
    for (const auto& c : cases) {
      const Reply r = call<I>(object, c.method, c.args);
      std::string args;
      for (const auto& a : c.args) args += " " + a;
      const std::string what = std::string(c.method) + args + ": " + r.text + " / " + r.values;
      EXPECT_EQ(r.code, c.code) << what;
      if (c.code == S_OK)
        EXPECT_EQ(r.values, c.values) << what;
      else
        EXPECT_EQ(r.text.rfind(c.values, 0), 0u) << what;
    }
  }
  // A failure whose text is the condition's.
  static Case fails(const char* method, std::vector<std::string> args, const std::string& condition) {
    return {method, std::move(args), E_FAIL, "Condition (" + condition + ") failed in file "};
  }

  bool lockHeld() {
    std::filesystem::create_directories(root_ / "run");
    return !platform::sys::LockFile::tryAcquire(root_ / "run" / suite::common::ConfigurationLock::kFileName);
  }
};

TEST_F(SetupTables, TheSwitcherDescriptionCountsMatchesAndNamesLevels) {
  auto sd = create<ISwitcherDescription>("Corvane.Switcher.Description.Table");
  check<ISwitcherDescription>(
      sd, {
              {"getTotalLevels", {}, S_OK, "levelCnt=6"},
              {"getNumLevels", {"4", "SW1"}, S_OK, "levelCnt=3"},
              {"getNumLevels", {"5", "sw1 "}, S_OK, "levelCnt=3"},
              {"getNumLevels", {"9", "sw2"}, S_OK, "levelCnt=3"},
              {"getNumLevels", {"2", "SW1"}, S_OK, "levelCnt=0"},  // the name ends within its length
              {"getLogLevel", {"4", "SW2", "6", "audio"}, S_OK, "logLev=4"},
              {"getLogLevel", {"4", "SW1", "6", "VIDEO"}, S_OK, "logLev=-1"},
              {"getLevelName", {"0"}, S_OK, "levSize=9 levelName=\"VID\""},
              {"getSwitcherName", {"5"}, S_OK, "snSize=9 switcherName=\"SW2\""},
              {"getNumInputs", {"2"}, S_OK, "numIn=66"},
              {"getNumOutputs", {"2"}, S_OK, "numOut=34"},
              {"getBoardNum", {"5"}, S_OK, "boardNum=2565"},
              fails("getBoardNum", {"6"}, "index < num_ele"),
              fails("getBoardNum", {"-1"}, "index < num_ele"),
              fails("getLevelName", {"6"}, "index < num_ele"),
          });
  auto sd2 = create<ISwitcherDescription2>("Corvane.Switcher.Description.Table");
  check<ISwitcherDescription2>(sd2, {
                                        {"getVerticalInterval", {"1"}, S_OK, "vi=86"},
                                        {"getDriver", {"1"}, S_OK, "driver=68"},
                                        {"getPhysicalLevel", {"3"}, S_OK, "physicalLevel=2819"},
                                        {"getThreeStageIn", {"4"}, S_OK, "numIn=3332"},
                                        {"getQL700OffTime", {"4"}, S_OK, "ql700OffTime=3844"},
                                        {"getOption", {"5"}, S_OK, "option=122"},
                                        {"getAudioMode", {"2"}, S_OK, "audioMode=82"},
                                        fails("getAudioMode", {"6"}, "index < num_ele"),
                                    });
}

TEST_F(SetupTables, SwitcherInputsAndOutputsWithTheirTieLineGroups) {
  auto in = create<ISwitcherInput>("Corvane.Switcher.Input.Table");
  check<ISwitcherInput>(
      in, {
              {"getNumInputs", {}, S_OK, "numIn=6"},  // tie-line members counted
              {"getLogicalInput", {"5", "vtr1"}, S_OK, "logIn=4"},
              {"getLogicalInput", {"5", "NONE"}, S_OK, "logIn=-1"},
              {"getInputName", {"0"}, S_OK, "nameSize=9 inName=\"CAM1\""},
              fails("getInputName", {"6"}, "index < num_ele"),
              {"getPhysicalNumber", {"0", "1"}, S_OK, "physNum=772"},
              {"getPhysicalNumber", {"0", "2"}, S_OK, "physNum=-1"},
              fails("getPhysicalNumber", {"0", "96"}, "level < 96"),
              fails("getPhysicalNumber", {"0", "-1"}, "level < 96"),
              {"isPrimary", {"0", "0"}, S_OK, "isPrimary=1"},
              {"isIndirect", {"0", "0"}, S_OK, "isIndirect=0"},
              {"isGroup", {"0", "0"}, S_OK, "isGroup=0"},
              {"isIndirect", {"4", "2"}, S_OK, "isIndirect=1"},
              {"isPrimary", {"4", "2"}, S_OK, "isPrimary=0"},
              {"isGroup", {"2", "3"}, S_OK, "isGroup=1"},
              {"isPrimary", {"5", "2"}, S_OK, "isPrimary=0"},  // another kind: none of the three
              {"isIndirect", {"5", "2"}, S_OK, "isIndirect=0"},
              {"isGroup", {"5", "2"}, S_OK, "isGroup=0"},
              fails("isGroup", {"0", "96"}, "level < 96"),
              // Members 00, 01 and 05: 05 is counted and fills nothing.
              {"getTieLines", {"2"}, S_OK, "numTieLines=3 physicalInputs=[16, 17, 65535] logicalLevels=[0, 3, 65535]"},
              {"getTieLines", {"7"}, S_OK, "numTieLines=0 physicalInputs=[] logicalLevels=[]"},
          });
  auto out = create<ISwitcherOutput>("Corvane.Switcher.Output.Table");
  check<ISwitcherOutput>(
      out, {
               {"getNumOutputs", {}, S_OK, "numOut=4"},
               {"getLogicalOutput", {"4", "pgm"}, S_OK, "logOut=1"},
               {"getPasswordLevelByName", {"4", "PGM"}, S_OK, "passLev=7"},
               {"getPasswordLevel", {"1"}, S_OK, "passLev=7"},
               {"getPasswordLevelByName", {"5", "NONE"}, E_FAIL, "No logical output is named NONE"},
               {"getOutputName", {"3"}, S_OK, "nameSize=9 outName=\"__G02_01\""},
               fails("getOutputName", {"99"}, "index < num_ele"),
               {"getPhysicalNumber", {"1", "1"}, S_OK, "physNum=2828"},
               fails("getPhysicalNumber", {"1", "96"}, "level < 96"),
               {"getTieLines", {"2"}, S_OK, "numTieLines=2 physicalOutputs=[48, 49] logicalLevels=[1, 4]"},
           });
  auto out2 = create<ISwitcherOutput2>("Corvane.Switcher.Output.Table");
  check<ISwitcherOutput2>(out2, {
                                    {"getSecurityBoard", {"0"}, S_OK, "boardNum=20818"},
                                    {"getSecurityBoardType", {"0"}, S_OK, "boardType=83"},
                                    fails("getSecurityBoardType", {"4"}, "index < num_ele"),
                                });
}

TEST_F(SetupTables, PanelSetsOpenByNameAndReadTheirEntries) {
  fixture::writeFile(root_ / "active" / "CPIO.CFG", fixture::cpioSet());
  auto in = create<ITInputSet>("Corvane.Input.Set");
  check<ITInputSet>(in, {
                            fails("getNumCategories", {}, "tinputset"),
                            fails("getMnemonic", {"0", "0"}, "tinputset"),
                            fails("logicalLookup", {"17"}, "tinputset"),
                            // Lower case, with an extension; read from CPIO.CFG first.
                            {"openSet", {"9", "cams.cfg"}, S_OK, ""},
                            {"getNumCategories", {}, S_OK, "numCats=2"},
                            {"getMnemonicLength", {}, S_OK, "mnemonicLength=8"},
                            {"getMnemonic", {"0", "0"}, S_OK, "mnemonicSize=9 mnemonic=\"Cpio-One\""},
                            {"getCategory", {"0"}, S_OK, "categorySize=9 category=\"CAMERAS \""},
                            {"getIOName", {"0", "1"}, S_OK, "ioNameSize=9 ioName=\"CAM2    \""},
                            {"getEntryNum", {"1", "0"}, S_OK, "entryNum=771"},
                            {"getIONum", {"0", "1"}, S_OK, "ioNum=34"},
                            {"catEntry2Index", {"1", "0"}, S_OK, "index=2"},
                            {"getTotalEntries", {}, S_OK, "totalEntries=3"},
                            {"getIONumByIndex", {"2"}, S_OK, "ioNum=17"},
                            {"logicalLookup", {"34"}, S_OK, "index=1"},
                            {"logicalLookup", {"99"}, S_OK, "index=-1"},
                            fails("getMnemonic", {"0", "2"}, "entrynum < GetNumEntries(catnum)"),
                            fails("getMnemonicByIndex", {"3"}, "index < GetTotalEntries()"),
                            // A set no panel uses as an input set: no set afterwards.
                            {"openSet", {"5", "MONS"}, E_FAIL, "There were no panels using set MONS."},
                            fails("getNumCategories", {}, "tinputset"),
                            {"openSet", {"4", "SER"}, E_FAIL, "Serial panels are not currently supported"},
                        });
  auto in2 = create<ITInputSet2>("Corvane.Input.Set");
  check<ITInputSet2>(in2, {{"setIgnoreCpio", {"1"}, S_OK, ""}});
  check<ITInputSet>(in2, {
                             {"openSet", {"5", "CAMS"}, S_OK, ""},
                             {"getMnemonic", {"0", "0"}, S_OK, "mnemonicSize=9 mnemonic=\"Cam-One \""},
                         });

  auto out = create<ITOutputSet>("Corvane.Output.Set");
  check<ITOutputSet>(out, {
                              {"openSet", {"5", "mons"}, S_OK, ""},
                              {"getLevelSetName", {"0", "0"}, S_OK, "setSize=13 setName=\"LEVS\""},
                              {"getLevelSetName", {"0", "1"}, S_OK, "setSize=13 setName=\"L2\""},
                              {"getButtonNumber", {"0", "1"}, S_OK, "buttonNumber=34"},
                              // Without a ".lst" list; mnemonics of 4 characters.
                              {"openSet", {"6", "MONS4"}, S_OK, ""},
                              {"getLevelSetName", {"0", "0"}, S_OK, "setSize=13 setName=\"\""},
                              {"getButtonNumber", {"0", "0"}, S_OK, "buttonNumber=-1"},
                              {"getMnemonic", {"0", "0"}, S_OK, "mnemonicSize=5 mnemonic=\"Mon-\""},
                          });

  auto levels = create<ITLevelSet>("Corvane.Level.Set");
  check<ITLevelSet>(levels, {
                                fails("getNumLevels", {}, "tlevelset"),
                                {"openSet", {"9", "levs.abc"}, S_OK, ""},
                                {"getNumLevels", {}, S_OK, "levelCnt=2"},
                                {"getLevel", {"1"}, S_OK, "levelSize=9 levelName=\"AUDIO   \""},
                                {"getLogLevel", {"1"}, S_OK, "logLev=258"},
                                {"canSwitch", {"0"}, S_OK, "canSwitch=0"},
                                {"canSwitch", {"1"}, S_OK, "canSwitch=1"},
                                {"canBreak", {"0"}, S_OK, "canBreak=1"},
                                // No flag list: every level can switch and break away.
                                {"openSet", {"5", "LEV4"}, S_OK, ""},
                                {"getLevel", {"0"}, S_OK, "levelSize=5 levelName=\"VID \""},
                                {"canSwitch", {"1"}, S_OK, "canSwitch=1"},
                                {"canBreak", {"1"}, S_OK, "canBreak=1"},
                                {"openSet", {"5", "NONE"}, E_FAIL, "Couldn't find set NONE"},
                                fails("getNumLevels", {}, "tlevelset"),
                            });
}

TEST_F(SetupTables, PanelDevicesNameEveryPanelNumberAndTheirSets) {
  auto kpd = create<IKPDDevices>("Corvane.KPD.Devices.Table");
  check<IKPDDevices>(kpd, {
                              {"getNumPanels", {}, S_OK, "numPanels=8"},
                              {"getPanelName", {"0"}, S_OK, "nameLen=6 panelName=\"DESK1\""},
                              {"getPanelName", {"12800"}, S_OK, "nameLen=6 panelName=\"DESK1\""},
                              {"getPanelName", {"12807"}, S_OK, "nameLen=6 panelName=\"DESK6\""},
                              {"getPanelName", {"12808"}, S_OK, "nameLen=9 panelName=\"(0x3208)\""},
                              {"getPanelName", {"64036"}, S_OK, "nameLen=10 panelName=\"SCP 64036\""},
                              {"getPanelName", {"65535"}, S_OK, "nameLen=9 panelName=\"(0xFFFF)\""},
                              {"getPanelName", {"61440"}, S_OK, "nameLen=6 panelName=\"PL1-0\""},
                              {"getPanelName", {"61445"}, S_OK, "nameLen=6 panelName=\"PL1-5\""},
                              // Party line 2-5 is a number of a panel device only on a set of 134 panels.
                              {"getPanelName", {"61573"}, S_OK, "nameLen=9 panelName=\"(0xF085)\""},
                              {"getPanelName", {"61448"}, S_OK, "nameLen=9 panelName=\"(0xF008)\""},
                              {"getPanelName", {"64000"}, S_OK, "nameLen=5 panelName=\"MCR1\""},
                              {"getPanelName", {"64001"}, S_OK, "nameLen=5 panelName=\"MCR2\""},
                              {"getPanelName", {"64002"}, S_OK, "nameLen=9 panelName=\"(0xFA02)\""},
                              {"panelUsesSet", {"1", "8", "CAMS.SET", "0"}, S_OK, "usesSet=1"},
                              {"panelUsesSet", {"1", "5", "CAMS", "1"}, S_OK, "usesSet=0"},
                              fails("panelUsesSet", {"8", "5", "CAMS", "0"}, "panel < num_ele"),
                              {"countPanelsUsingSet", {"5", "MONS", "1"}, S_OK, "panelCnt=2"},
                              {"getPanelsUsingSet", {"5", "cams", "0"}, S_OK, "pArray=[0, 1, 7] pArraySize=3"},
                              {"getPanelsUsingSet", {"6", "NOSET", "0"}, S_OK, "pArray=[] pArraySize=0"},
                              {"getSetCount", {"0"}, S_OK, "setCnt=2"},
                              {"getSetCount", {"3"}, S_OK, "setCnt=0"},
                              {"getSetName", {"1", "0"}, S_OK, "nameLen=5 setName=\"MONS\""},
                              {"getInputSetName", {"1"}, S_OK, "nameLen=4 setName=\"SER\""},
                              {"getLevelSetCount", {}, S_OK, "setCnt=3"},
                              {"getSetName", {"0", "2"}, E_FAIL, "Condition (index < GetSetCount(st))"},
                              fails("getSetName", {"3", "0"}, "setptr"),
                              {"isInputSetSupported", {"0"}, S_OK, "isSupported=1"},
                              {"isInputSetSupported", {"1"}, S_OK, "isSupported=0"},  // a serial panel's
                              {"isLevelSetSupported", {"0"}, S_OK, "isSupported=1"},  // mnemonics of 8
                              {"isLevelSetSupported", {"2"}, S_OK, "isSupported=0"},  // mnemonics of 6
                              {"getMnemonicLength", {"1"}, S_OK, "mnemLen=4"},
                              {"getMnemonicLength", {"8"}, E_FAIL, ""},
                              {"getPanelInputSetName", {"1"}, S_OK, "nameLen=5 setName=\"cams\""},
                              {"getPanelLevelSetName", {"7"}, S_OK, "nameLen=5 setName=\"LEV6\""},
                              {"getPanelID", {"0"}, S_OK, "panelId=84281089"},
                              {"getPanelModel", {"7"}, S_OK, "panelModelNum=27243"},
                              {"getPanelModelName", {"0"}, S_OK, "nameLen=4 panelModelName=\"KP8\""},
                              {"getPanelInCatName", {"0"}, S_OK, "nameLen=6 panelIncatName=\"INCAT\""},
                              fails("getPanelModelName", {"2"}, "mname"),
                              {"getBoardNum", {"1"}, S_OK, "boardNum=258"},
                          });
  // A panel out of range: its values written, no text of its own.
  for (const auto& [method, values] :
       std::vector<std::pair<const char*, std::string>>{{"getPanelModel", "panelModelNum=-1"},
                                                        {"getPanelID", "panelId=-1"},
                                                        {"getPanelOutputSetName", "nameLen=0 setName=\"\""},
                                                        {"getPanelModelName", "nameLen=0 panelModelName=\"\""}}) {
    const Reply r = call<IKPDDevices>(kpd, method, {"8"});
    EXPECT_EQ(r.code, E_FAIL) << method;
    EXPECT_EQ(r.text, "") << method;
    EXPECT_EQ(r.values, values) << method;
  }
  auto kpd2 = create<IKPDDevices2>("Corvane.KPD.Devices.Table");
  check<IKPDDevices2>(kpd2, {
                                {"getPasswordLevel", {"0"}, S_OK, "passwordLevel=65"},
                                {"getPort", {"0"}, S_OK, "port=769"},
                                {"getAddress", {"1"}, S_OK, "address=84281090"},
                                {"getPanelSequenceSetName", {"0"}, S_OK, "nameLen=5 setName=\"SEQ1\""},
                                {"getPanelOverrideSetName", {"1"}, S_OK, "nameLen=5 setName=\"OVR2\""},
                                {"getExpansionModel", {"0"}, S_OK, "expModelNum=2305"},
                                {"getPasswordLevel", {"8"}, E_FAIL, ""},
                            });

  // The text a client was handed before stays its last one.
  auto typed = CreateInstance<IKPDDevices>("Corvane.KPD.Devices.Table");
  EXPECT_EQ(typed.call([](auto& c) {
    auto req = c.getSetNameRequest();
    req.setSetType(CPSetType::OTHER);
    return req;
  }),
            E_FAIL);
  EXPECT_EQ(typed.call([](auto& c) {
    auto req = c.getPanelModelRequest();
    req.setPanel(8);
    return req;
  }),
            E_FAIL);
  EXPECT_NE(typed.GetErrorInfo().value_or("").find("Condition (setptr)"), std::string::npos);
  EXPECT_FALSE(typed.GetErrorInfo());
}

TEST_F(SetupTables, RouterSystemTablesHandOutTheirRecordsAsStored) {
  auto machines = create<IMachineControlTable>("Corvane.Machine.Control.Table");
  check<IMachineControlTable>(machines, {
                                            {"getNumMachines", {}, S_OK, "numMachines=2"},
                                            {"getDeviceName", {"0"}, S_OK, "nameLen=9 name=\"VTR1    \""},
                                            {"getBoard", {"0"}, S_OK, "boardNum=258"},
                                            {"isMachine", {"0"}, S_OK, "isMachine=1"},
                                            {"isMachine", {"1"}, S_OK, "isMachine=0"},
                                            {"getLocalDevNum", {"1"}, S_OK, "devNum=5398"},
                                            fails("getDeviceName", {"2"}, "index < num_ele"),
                                            fails("isMachine", {"2"}, "(index >=0) && (index < GetNumElements())"),
                                        });
  auto boards = create<INetDescTable>("Corvane.Network.Description.Table");
  check<INetDescTable>(boards,
                       {
                           {"getNumBoards", {}, S_OK, "numBoards=2"},
                           {"getBoardName", {"0"}, S_OK, "nameLen=9 boardName=\"FRAME1  \""},
                           {"getBoardAddress", {"1"}, S_OK, "addrLen=6 addr=\"\\032\\033\\300\\250\\001\\037\""},
                           {"getBoardType", {"0"}, S_OK, "boardType=69"},
                           {"isRedundant", {"0"}, S_OK, "isRedundant=1"},  // a lower-case r
                           {"isRedundant", {"1"}, S_OK, "isRedundant=0"},
                           fails("getBoardName", {"2"}, "index < num_ele"),
                       });
  auto tallies = create<ITallyDepnTable>("Corvane.Tally.Dependent.Table");
  check<ITallyDepnTable>(tallies, {
                                      {"getNumEntries", {}, S_OK, "numEntries=1"},
                                      {"getTallyNo", {"0"}, S_OK, "tallyNo=4370"},
                                      {"getRelay", {"0"}, S_OK, "relay=6426"},
                                      fails("getOpto", {"1"}, "index < num_ele"),
                                  });
  // The version-independent ProgID as the class has always had it.
  auto relays = create<ITallyRelayTable>("Corvane.Tally.Realy.Table");
  check<ITallyRelayTable>(relays, {
                                      {"getNumEntries", {}, S_OK, "numEntries=1"},
                                      {"getInput", {"0"}, S_OK, "input=9510"},
                                  });
  auto passwords = create<IPassword>("Corvane.Password.Component");
  const char* passwordIndex = "index < ((Password *)password)->GetNumElements()";
  check<IPassword>(passwords, {
                                  {"getNumPasswords", {}, S_OK, "numPasswords=2"},
                                  {"getLevel", {"1"}, S_OK, "level=99"},
                                  fails("getLevel", {"2"}, passwordIndex),
                                  {"getPassword", {"0"}, S_OK, "pSize=7 passwd=\"123   \""},
                                  {"getPassword", {"1"}, S_OK, "pSize=7 passwd=\"AB\""},  // up to its NUL
                                  fails("getPassword", {"2"}, passwordIndex),
                              });
  auto paths = create<IPathFinding>("Corvane.Path.Finding.Table");
  check<IPathFinding>(paths, {
                                 {"getPhysicalOutput", {"18", "2"}, S_OK, "physicalOutput=42 srcLevel=1"},
                                 {"getPhysicalOutput", {"999", "2"}, S_OK, "physicalOutput=-1 srcLevel=-1"},
                                 {"getPhysicalInput", {"60", "1"}, S_OK, "physicalInput=19 destLevel=2"},
                                 {"getPhysicalInput", {"60", "9"}, S_OK, "physicalInput=-1 destLevel=-1"},
                             });
  auto serial = create<ISerialProtocol>("Corvane.Serial.Protocol.Component");
  check<ISerialProtocol>(serial, {
                                     {"getProtocol", {"5", "2"}, S_OK, "protocol=51"},
                                     {"getProtocol", {"5", "9"}, S_OK, "protocol=65535"},
                                     {"getProtocol", {"5", "258"}, S_OK, "protocol=65535"},
                                 });
  auto rates = create<IBaudRate>("Corvane.Serial.Protocol.Component");
  check<IBaudRate>(rates, {
                              {"getBaudRate", {"5", "2"}, S_OK, "baudRate=115200"},
                              {"getBaudRate", {"5", "3"}, S_OK, "baudRate=-1"},
                          });
}

TEST_F(SetupTables, MasterControlTablesStripTheirNames) {
  auto inputs = create<IVantorInputSet>("Corvane.Vantor.Input.Set.Component");
  const char* levelCheck = "(level >= 0) && (level < VAN_LEVEL_LTH)";
  check<IVantorInputSet>(inputs,
                         {
                             fails("getNumCategories", {}, "vantorinputset"),
                             {"openSet", {"8", "MISSING"}, E_FAIL, "Offset is larger than list in RawTable::RawTable."},
                             fails("getNumCategories", {}, "vantorinputset"),
                             {"openSet", {"8", "MCSHORT"}, E_FAIL, "Specified element count doesn't fit in the list"},
                             {"openSet", {"5", "MCIN"}, S_OK, ""},
                             {"getNumCategories", {}, S_OK, "numCats=20"},
                             {"getTotalEntries", {}, S_OK, "totEntries=3"},
                             {"getNumEntries", {"0"}, S_OK, "numEntries=2"},
                             {"getNumEntries", {"1"}, S_OK, "numEntries=0"},  // stored as 0xFFFF
                             {"getCategoryName", {"2"}, S_OK, "nameLen=9 catName=\"PROMOS\""},
                             {"getCategoryIndex", {"2"}, S_OK, "index=2"},
                             {"getIndex", {"2", "0"}, S_OK, "absIndex=2"},
                             fails("getIndex", {"0", "2"}, "catindex < GetNumEntries(catnum)"),
                             {"getAlias", {"0"}, S_OK, "aliasLen=9 alias=\"AB\""},
                             {"getAlias", {"1"}, S_OK, "aliasLen=9 alias=\"\""},
                             {"isInternal", {"0", "6"}, S_OK, "isInternal=1"},
                             {"isInternal", {"0", "1"}, S_OK, "isInternal=0"},  // a mark of 2
                             fails("isInternal", {"0", "7"}, levelCheck),
                             {"getInputNumber", {"0", "6"}, S_OK, "logInp=26112"},
                             fails("getInputNumber", {"0", "-1"}, levelCheck),
                             {"getSelection", {"2"}, S_OK, "selection=20482"},
                         });
  auto levels = create<IVantorLevelSet>("Corvane.Vantor.Level.Set.Component");
  check<IVantorLevelSet>(levels, {
                                     fails("getNumLevels", {}, "vantorlevelset"),
                                     {"openSet", {"8", "MISSING"}, S_OK, ""},  // empty
                                     {"getNumLevels", {}, S_OK, "numLev=0"},
                                     fails("getExternalLogicalLevel", {"0", "0"}, "index < num_ele"),
                                     {"openSet", {"6", "MCLEV"}, S_OK, ""},
                                     {"getNumLevels", {}, S_OK, "numLev=2"},
                                     {"getExternalLogicalLevel", {"1", "6"}, S_OK, "extLogLev=5634"},
                                     {"getInternalLogicalLevel", {"0", "0"}, S_OK, "intLogLev=8193"},
                                     fails("getInternalLogicalLevel", {"0", "7"}, levelCheck),
                                 });
  auto systems = create<IVantorSystemTable>("Corvane.Vantor.System.Table.Component");
  check<IVantorSystemTable>(systems, {
                                         {"getNumSystems", {}, S_OK, "numSys=1"},
                                         {"getSystemNumber", {"0"}, S_OK, "extLogLev=7"},
                                         {"getVideoInputTable", {"0"}, S_OK, "nameLen=9 name=\"AB\""},
                                         {"getAudioInputTable", {"0"}, S_OK, "nameLen=9 name=\"\""},
                                         {"getInputSetName", {"0"}, S_OK, "nameLen=9 name=\"IN\""},
                                         {"getLevelSetName", {"0"}, S_OK, "nameLen=9 name=\"LEVSET\""},
                                         fails("getSystemNumber", {"1"}, "index < num_ele"),
                                     });
  auto defaults = create<IVantorCPDTable>("Corvane.Vantor.Control.Panel.Default.Component");
  check<IVantorCPDTable>(
      defaults, {
                    {"getNumDefaults", {}, S_OK, "numDflt=1"},
                    {"getLogicalBoardNumber", {"0"}, S_OK, "boardNum=12289"},
                    {"getSystemNumber", {"0"}, S_OK, "sysNum=12545"},
                    {"getButtonFunction", {"0", "7"}, S_OK, "buttonFunc=14593"},
                    fails("getButtonFunction", {"0", "8"}, "(buttonnum >= 0) && (buttonnum < N_MACHINE_CTRL_BTNS)"),
                });
  auto channels = create<IVantorControlDescription>("Corvane.Vantor.Control.Description.Component");
  check<IVantorControlDescription>(channels, {
                                                 {"numChannels", {}, S_OK, "numChannels=2"},
                                                 {"getName", {"1"}, S_OK, "nameLen=9 name=\"MCR2\""},
                                                 {"getVideo", {"0"}, S_OK, "video=16385"},
                                                 {"getAsFlag", {"0"}, S_OK, "asFlag=19201"},
                                                 {"getsameBkgdTbl", {"1"}, S_OK, "sameBkgdTbl=20738"},
                                                 fails("getdurCut", {"2"}, "index < num_ele"),
                                             });
  auto delegation = create<IVantorSysDelgTable>("Corvane.Vantor.System.Delegation.Component");
  check<IVantorSysDelgTable>(
      delegation,
      {
          {"getNumEntries", {}, S_OK, "numEntries=1"},
          {"getcpLBN", {"0"}, S_OK, "cpLbn=28673"},
          {"getmcsIndex", {"0", "14"}, S_OK, "mscIndex=32513"},
          {"getmcsIndex", {"0", "15"}, E_FAIL, "Channel number is out of range in the Vantor System Delegation Table."},
      });
}

TEST_F(SetupTables, TableComponentsHoldTheSetLockAndHandTheirTextsOutOnce) {
  auto outputs = CreateInstance<ISwitcherOutput>("Corvane.Switcher.Output.Table");
  auto passwords = CreateInstance<IPassword>("Corvane.Password.Component");
  EXPECT_TRUE(lockHeld());
  std::int16_t level = -1;
  EXPECT_EQ(passwords.call(
                [](auto& c) {
                  auto req = c.getLevelRequest();
                  req.setIndex(2);
                  return req;
                },
                [&](auto& r) { level = r.getLevel(); }),
            E_FAIL);
  const auto text = passwords.GetErrorInfo();
  ASSERT_TRUE(text);
  EXPECT_EQ(text->rfind("Condition (index < ((Password *)password)->GetNumElements()) failed in file ", 0), 0u)
      << *text;
  EXPECT_FALSE(passwords.GetErrorInfo());
  passwords.Release();
  EXPECT_TRUE(lockHeld());  // the outputs still read the active set
  outputs.Release();
  EXPECT_TRUE(eventually([&] { return !lockHeld(); }));
}

TEST_F(SetupTables, AComponentMadeInsideASetFileReadsItsNamedSet) {
  auto sample = root_ / "Comp" / "SAMPLE.CFG";
  auto p = platform::sys::Process::start(
      binary("RouterControl/tools/cfgbuild"),
      {"--compiled", sourceFile("examples/sample-facility/facility.txt").string(), sample.string()},
      {.outputFile = root_ / "cfgbuild.log"});
  ASSERT_EQ(p.wait().code, 0) << readFile(root_ / "cfgbuild.log");
  auto setFile = CreateInstance<ISetConfigFile>("Corvane.Set.Config.Component");
  ASSERT_EQ(setFile.call([&](auto& c) {
    auto req = c.openConfigFileRequest();
    req.setNameLength(static_cast<std::uint16_t>(sample.string().size() + 1));
    req.setConfigFileName(sample.string());
    return req;
  }),
            S_OK);
  auto inside = [&](const char* clsid) {
    std::shared_ptr<platform::com::detail::ProxyCore> made;
    EXPECT_EQ(setFile.call(
                  [&](auto& c) {
                    auto req = c.createConfigObjectRequest();
                    req.setClsid(clsid);
                    return req;
                  },
                  [&](auto& r) {
                    made = std::make_shared<platform::com::detail::ProxyCore>(setFile.core()->connection(),
                                                                              r.getObject(), clsid);
                  }),
              S_OK)
        << setFile.GetErrorInfo().value_or("");
    return ComPtr<platform::com::schema::Unknown>(made);
  };
  auto switchers = inside("Corvane.Switcher.Description.Table");
  ASSERT_TRUE(switchers);
  auto panels = inside("Corvane.KPD.Devices.Table");
  ASSERT_TRUE(panels);
  EXPECT_FALSE(lockHeld());
  check<ISwitcherDescription>(switchers, {{"getTotalLevels", {}, S_OK, "levelCnt=3"}});
  // The sample has no master-control channels: a channel's number is shown as a number.
  check<IKPDDevices>(panels, {{"getPanelName", {"64000"}, S_OK, "nameLen=9 panelName=\"(0xFA00)\""}});
  // The active set's table beside it keeps its own.
  auto active = create<ISwitcherDescription>("Corvane.Switcher.Description.Table");
  check<ISwitcherDescription>(active, {{"getTotalLevels", {}, S_OK, "levelCnt=6"}});
}

}  // namespace
}  // namespace suite::testing
