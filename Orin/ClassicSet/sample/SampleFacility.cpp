#include "Orin/ClassicSet/sample/SampleFacility.h"

#include <initializer_list>
#include <string>
#include <vector>
#include <utility>

namespace orin::classic {

namespace {

using Row = std::initializer_list<std::pair<const char*, Value>>;

void add(Table& table, std::initializer_list<Row> rows)
{
    for (const Row& row : rows) {
        Record r = table.createRecord();
        for (const auto& [field, value] : row) r.setField(field, value);
    }
}

void add(LegacyConfiguration& c, LegacyTable t, std::initializer_list<Row> rows) { add(*c.table(t), rows); }

Table& set(LegacyConfiguration& c, LegacyTables f, const char* name, const char* setType = nullptr)
{
    TableFamily& family = *c.tables(f);
    Table* t = setType ? family.createTable(name, std::string_view(setType)) : family.createTable(name);
    if (setType) t->setTrait("Set type", setType);
    return *t;
}

void routerSystem(LegacyConfiguration& c)
{
    using T = LegacyTable;
    add(c, T::NetworkDescription, {
        {{"Board", "CTRLA"}, {"Type", "RV"}, {"Address", "10.10.1.11"}},
        {{"Board", "CTRLA"}, {"Redundant", true}, {"Type", "RV"}, {"Address", "10.10.1.13"}},
        {{"Board", "CTRLB"}, {"Type", "RV"}, {"Address", "10.10.1.12"}},
        {{"Board", "KELVOR1"}, {"Type", "SB"}, {"Address", "10.10.1.21"}},
        {{"Board", "ESLAN1"}, {"Type", "ES"}, {"Address", "00000A0A011F"}},
        {{"Board", "PANELS"}, {"Type", "CP"}, {"Address", "10.10.1.41"}},
        {{"Board", "MCRVID"}, {"Type", "DV"}, {"Address", "10.10.1.51"}},
        {{"Board", "CONSOLE"}, {"Type", "PC"}, {"Address", "00000A0A0164"}},
        {{"Board", "PLBOARD"}, {"Type", "LX"}, {"Address", "10.10.1.61"}},
        {{"Board", "DAP1"}, {"Type", "DA"}, {"Address", "10.10.1.71"}},
        {{"Board", "MCPANEL"}, {"Type", "CP"}, {"Address", "10.10.1.81"}},
    });
    // One record per board with serial ports, in network order, every pair written.
    const auto ports = [](const char* board, std::initializer_list<std::pair<const char*, const char*>> pairs) {
        std::vector<std::pair<std::string, Value>> fields{{"Name", board}};
        int n = 1;
        for (const auto& [baud, protocol] : pairs) {
            const std::string suffix = " " + std::to_string(2 * n - 1) + "/" + std::to_string(2 * n);
            fields.emplace_back("Baud" + suffix, baud);
            fields.emplace_back("Protocol" + suffix, protocol);
            ++n;
        }
        for (; n <= 8; ++n) {
            const std::string suffix = " " + std::to_string(2 * n - 1) + "/" + std::to_string(2 * n);
            fields.emplace_back("Baud" + suffix, "UND");
            fields.emplace_back("Protocol" + suffix, "UND");
        }
        return fields;
    };
    for (const auto& fields : {ports("CTRLA", {{"38.4", "ES"}, {"38.4", "SNY"}, {"9600", "TNP"}}),
                               ports("CTRLB", {{"38.4", "ES"}, {"38.4", "SNY"}, {"9600", "TNP"}}),
                               ports("KELVOR1", {{"9600", "KPD"}, {"19.2", "TSL"}}),
                               ports("MCRVID", {}), ports("CONSOLE", {}),
                               // The party-line board's port 7 (of pair 7/8) carries protocol 5.
                               ports("PLBOARD", {{"UND", "UND"}, {"UND", "UND"}, {"UND", "UND"}, {"9600", "HLV"}})}) {
        Record r = c.table(T::SerialProtocol)->createRecord();
        for (const auto& [field, value] : fields) r.setField(field, value);
    }
    add(c, T::SwitcherDescription, {
        {{"Switcher", "STUDIO"}, {"Name", "VIDEO"}, {"Vertical interval", true}, {"M Board", "CTRLA"},
         {"Inputs", 64}, {"Outputs", 64}, {"Physical level", 1}, {"Driver", "E"}, {"Option", "A"}},
        {{"Switcher", "STUDIO"}, {"Name", "AUDIOL"}, {"M Board", "CTRLA"}, {"Inputs", 64}, {"Outputs", 64},
         {"Physical level", 2}, {"Follow switcher", "STUDIO"}, {"Follow name", "VIDEO"}, {"Driver", "E"}, {"Audio", "L"}},
        // AUDIOR is switched by the crosspoint bus of CTRLB's frame: a follower across frames.
        {{"Switcher", "STUDIO"}, {"Name", "AUDIOR"}, {"M Board", "CTRLB"}, {"Inputs", 64}, {"Outputs", 32},
         {"Physical level", 3}, {"Follow switcher", "STUDIO"}, {"Follow name", "VIDEO"}, {"Driver", "B"}, {"Audio", "R"}},
        {{"Switcher", "MCR"}, {"Name", "VIDEO"}, {"Vertical interval", true}, {"Machine control", true}, {"M Board", "MCRVID"},
         {"Inputs", 32}, {"Outputs", 16}, {"Physical level", 1}, {"Driver", "G"}},
        {{"Switcher", "MCR"}, {"Name", "AUDIO"}, {"Reverse switching", true}, {"M Board", "MCRVID"}, {"Inputs", 32},
         {"Outputs", 16}, {"Physical level", 2}, {"Driver", "G"}, {"Audio", "N"}, {"QL700 off time", "10"}},
    });
    add(c, T::DelegationGroup, {{{"Group name", "NEWS"}}, {{"Group name", "SPORT"}}});
    add(c, T::Exclusion, {{{"Input", "BARS"}, {"Output", "TX1"}}});
    add(c, T::PathFindingName, {{{"Name", "TIELINE"}}, {{"Name", "TIEAUDIO"}}});
    add(c, T::PathFinding, {
        {{"Source switcher", "STUDIO"}, {"Source level", "VIDEO"}, {"Physical output", 29},
         {"Destination switcher", "MCR"}, {"Destination level", "VIDEO"}, {"Physical input", 25}, {"Count", 4}},
        {{"Source switcher", "STUDIO"}, {"Source level", "AUDIOL"}, {"Physical output", 29},
         {"Destination switcher", "MCR"}, {"Destination level", "AUDIO"}, {"Physical input", 25}, {"Count", 4}},
    });
    add(c, T::NonSequentialPathFinding, {{{"Group", 1}, {"Line", 1}, {"Physical output", 29}, {"Physical input", 25}}});
    add(c, T::DXC1DeviceCode, {{{"Device", "DXCPNL1"}, {"Code", 12}}});
    add(c, T::TimeStandard, {{{"Board", "CTRLA"}, {"NTP Host", "ntp1.studio.example"}, {"NTP Address", "10.10.1.2"},
                              {"TCR Host", "CTRLB"}, {"TCR Address", "10.10.1.3"}, {"Time zone", "EST"},
                              {"GMT offset", "-05:00"}, {"DST start month", "MAR"}, {"DST start day", "8"},
                              {"DST start hour", "2AM"}, {"DST end month", "NOV"}, {"DST end day", "1"},
                              {"DST end hour", "2AM"}},
                             {{"Board", "CTRLB"}, {"NTP Host", "ntp1.studio.example"}, {"NTP Address", "10.10.1.2"},
                              {"Time zone", "EST"}, {"GMT offset", "-05:00"}},
                             {{"Board", "KELVOR1"}, {"Time zone", "GMT"}, {"GMT offset", "+00:00"}}});
    add(c, T::VideoReference, {{{"Sync standard", "1080i 59.94Hz"}, {"Horizontal", "10 (6.0 PAL)"}}});
    add(c, T::YLine, {{{"Switcher", "STUDIO"}, {"Level", "VIDEO"}, {"Input", "CAM1"}, {"Output", "MON1"}}});
    // Six digits each, as the password table takes them, and one of the top level 99 (an
    // installation laid out by scripts/orin-root draws passwords of its own instead).
    add(c, T::Password, {{{"Password", "204816"}, {"Level", 1}}, {{"Password", "573092"}, {"Level", 8}},
                         {{"Password", "861437"}, {"Level", 99}}});
}

void devices(LegacyConfiguration& c)
{
    using T = LegacyTable;
    add(c, T::MachineControl, {{{"Device Name", "VTR1"}, {"Device Type", "Sony Mch"}, {"Board", "CTRLA"}, {"Port", 3},
                                {"Address", "1"}, {"I/O", "In"}, {"Associated name", "VTR1"}, {"Preroll", "05:00"}},
                               {{"Device Name", "DXCPNL1"}, {"Device Type", "DXC1-MI"}, {"Board", "CTRLA"}, {"Port", 4},
                                {"Address", "1"}, {"I/O", "In"}}});
    add(c, T::KPDDevice, {{{"Device Name", "PANEL1"}, {"Device Type", "CP-7100"}, {"Exp", false}, {"Password", 1},
                           {"Logical mode", true}, {"Board", "KELVOR1"}, {"Port", 1}, {"Address", "1"},
                           {"Input set", "STUDIO"}, {"Output set", "STUDOUT"}, {"Level set", "ALL"},
                           {"Override set", "OVR1"}, {"Sequence set", "SEQ1"}},
                          {{"Device Name", "PANEL2"}, {"Device Type", "CP6350/8"}, {"Logical mode", true},
                           {"Board", "KELVOR1"}, {"Port", 1}, {"Address", "2"}, {"Input set", "PNL6350"},
                           {"Output set", "PNL6350"}},
                          {{"Device Name", "CAM1TAL"}, {"Device Type", "TALLY_EX"}, {"Board", "KELVOR1"}, {"Port", 2},
                           {"Address", "3"}},
                          {{"Device Name", "TX1TAL"}, {"Device Type", "MI6140/T"}, {"Board", "KELVOR1"}, {"Port", 2},
                           {"Address", "4"}},
                          // The channel's under-monitor displays: display panels without sets.
                          {{"Device Name", "UMD1"}, {"Device Type", "UMD7C"}, {"Board", "KELVOR1"}, {"Port", 3},
                           {"Address", "1"}},
                          {{"Device Name", "UMD2"}, {"Device Type", "UMD7C"}, {"Board", "KELVOR1"}, {"Port", 3},
                           {"Address", "2"}},
                          {{"Device Name", "UMD3"}, {"Device Type", "TSL-UMD"}, {"Board", "KELVOR1"}, {"Port", 3},
                           {"Address", "3"}},
                          // The soft panels' LAN panel: a Cp7100 form of 20 categories, whose sets
                          // the PC panels can open.
                          {{"Device Name", "SOFT1"}, {"Device Type", "CP-ESLAN"}, {"Logical mode", true},
                           {"Board", "CTRLA"}, {"Address", "1"}, {"Input set", "SOFTIN"}, {"Output set", "SOFTOUT"},
                           {"Level set", "SOFTLVL"}}});
    add(c, T::KXVgaOption, {{{"Name", "Configuration Swapping"}, {"Option Enabled/Disabled", true}},
                            {{"Name", "PMEM Clear"}, {"Option Enabled/Disabled", false}},
                            {{"Name", "Local Reboot"}, {"Option Enabled/Disabled", true}},
                            {{"Name", "Global Reboot"}, {"Option Enabled/Disabled", false}},
                            {{"Name", "User-Defined Options"}, {"Option Enabled/Disabled", true},
                             {"Option Text Value", "Studio router"}}});
    add(c, T::StatusDisplayHeader, {{{"Header", "  STUDIO ROUTER - OUTPUT STATUS"}}});
    add(c, T::StatusLevel, {{{"Name", "STUDIO"}, {"Level", "VIDEO"}}, {{"Name", "STUDIO"}, {"Level", "AUDIOL"}}});
    add(c, T::StatusOutput, {{{"Switcher", "STUDIO"}, {"Output", "TX1"}}, {{"Switcher", "STUDIO"}, {"Output", "MON1"}}});
    add(c, T::VGAStatusDisplay, {{{"Board", "CTRLA"}, {"Page description", "OUTPUTS"}, {"Video mode", "VC8"}}});
    add(c, T::PartyLineDescription, {{{"Board", "PLBOARD"}, {"Type", "S"}, {"Sample", true}, {"Polling number", 1},
                                      {"Baud rate", "38.4"}}});
    add(c, T::PartyLineInput, {{{"Input", "CAM1"}, {"PLInput", 1}}, {{"Input", "CAM2"}, {"PLInput", 2}}});
    add(c, T::PartyLineLevel, {{{"Switcher", "STUDIO"}, {"Level", "VIDEO"}, {"PLevel", 1}}});
    add(c, T::PartyLineOutput, {{{"Output", "MON1"}, {"PLOutput", 1}}});
    add(c, T::TallyRelay, {{{"Name", "CAM1TAL"}, {"Relay", 1}, {"Input", "CAM1"}}});
    add(c, T::TallyDependency, {{{"Opto tally", "TX1TAL"}, {"Opto", 1}, {"Switcher", "TX1"},
                                 {"Dependent tally", "CAM1TAL"}, {"Relay", 1}}});
}

// A level cell as the export writes it: three digits.
std::string number(int n)
{
    std::string text = std::to_string(n);
    return std::string(text.size() < 3 ? 3 - text.size() : 0, '0') + text;
}

void switcherLists(LegacyConfiguration& c)
{
    struct Router {
        const char* name;
        std::initializer_list<const char*> levels;
        std::initializer_list<const char*> inputs;
        std::initializer_list<const char*> outputs;
    };
    const Router routers[] = {
        {"STUDIO", {"VIDEO", "AUDIOL", "AUDIOR"}, {"CAM1", "CAM2", "CAM3", "VTR1", "BARS", "BLACK", "CAM4"}, {"MON1", "MON2", "TX1", "REC1"}},
        {"MCR", {"VIDEO", "AUDIO"}, {"STUDIO1", "STUDIO2", "NETFEED", "BLACK"}, {"AIR", "PREVIEW"}},
    };
    for (const auto& router : routers) {
        Table& in = set(c, LegacyTables::SwitcherInputs, router.name);
        Table& out = set(c, LegacyTables::SwitcherOutputs, router.name);
        for (const char* level : router.levels) {
            in.addExtraField(level);
            out.addExtraField(level);
        }
        int n = 0;
        for (const char* input : router.inputs) {
            Record r = in.createRecord();
            r.setField("Name", input);
            ++n;
            for (const char* level : router.levels) r.setField(level, number(n));
        }
        n = 0;
        for (const char* output : router.outputs) {
            Record r = out.createRecord();
            r.setField("Name", output);
            r.setField("Security board", "CTRLA");
            r.setField("Board type", "-");
            r.setField("Password level", 1);
            ++n;
            for (const char* level : router.levels) r.setField(level, number(n));
        }
    }
}

// The set files number a category set's categories from 0 (the editor shows them from 1).
void panelSets(LegacyConfiguration& c)
{
    using F = LegacyTables;
    Table& sources = set(c, F::CategorySets, "SOURCES", "cp6100");
    sources.setTrait("InOut", "I");
    // A cp6100 category set holds 20 categories; an empty one is written as two blanks.
    const auto categories = [](Table& t, std::initializer_list<const char*> names) {
        int n = 0;
        for (const char* name : names) {
            t.createRecord().setField("Mnemonic", name);
            ++n;
        }
        for (; n < 20; ++n) t.createRecord().setField("Mnemonic", "  ");
    };
    categories(sources, {"CAM", "VTR", "  ", "TEST"});
    Table& dests = set(c, F::CategorySets, "DESTS", "cp6100");
    dests.setTrait("InOut", "O");
    categories(dests, {"MON", "TX"});

    Table& inputs = set(c, F::InputSets, "STUDIO", "cp6100");
    inputs.setTrait("Category set", "SOURCES");
    add(inputs, {{{"Category", 0}, {"Entry", 1}, {"Mnemonic", "CAM 1"}, {"Input", "CAM1"}},
                 {{"Category", 0}, {"Entry", 2}, {"Mnemonic", "CAM 2"}, {"Input", "CAM2"}},
                 {{"Category", 1}, {"Entry", 1}, {"Mnemonic", "VTR 1"}, {"Input", "VTR1"}},
                 {{"Category", 3}, {"Entry", 1}, {"Mnemonic", " BARS"}, {"Input", "BARS"}}});
    Table& inputs6350 = set(c, F::InputSets, "PNL6350", "cp6350");
    add(inputs6350, {{{"Input", "CAM1"}, {"Group", "CAMS"}, {"Alias", "Cam 1"}}, {{"Input", "#"}, {"Group", "CAMS"}}});

    // Named apart from the input set: the compiled set holds each of a panel's sets as a list
    // of the set's name.
    Table& outputs = set(c, F::OutputSets, "STUDOUT", "cp6100");
    outputs.setTrait("Category set", "DESTS");
    add(outputs, {{{"Category", 0}, {"Entry", 1}, {"Mnemonic", "MON 1"}, {"Output", "MON1"}, {"Level set", "ALL"}, {"Button", 1}},
                  {{"Category", 1}, {"Entry", 1}, {"Mnemonic", "TX 1"}, {"Output", "TX1"}, {"Level set", "ALL"}, {"Button", 2}}});
    Table& outputs6350 = set(c, F::OutputSets, "PNL6350", "cp6350");
    add(outputs6350, {{{"Output", "MON1"}, {"Group", "MONS"}, {"Alias", "Mon 1"}}});

    // The soft panel's sets: 8-character names in categories of at most 20.
    const auto longCategories = [&](const char* name, const char* inOut, std::initializer_list<const char*> names) {
        Table& t = set(c, F::CategorySets, name, "cp7100");
        t.setTrait("InOut", inOut);
        categories(t, names);
    };
    longCategories("SOFTSRC", "I", {"CAMERAS", "MACHINES", "TEST"});
    longCategories("SOFTDST", "O", {"MONITORS", "TRANSMIT"});
    Table& softInputs = set(c, F::InputSets, "SOFTIN", "cp7100");
    softInputs.setTrait("Category set", "SOFTSRC");
    add(softInputs, {{{"Category", 0}, {"Entry", 1}, {"Mnemonic", "CAMERA 1"}, {"Input", "CAM1"}},
                     {{"Category", 0}, {"Entry", 2}, {"Mnemonic", "CAMERA 2"}, {"Input", "CAM2"}},
                     {{"Category", 0}, {"Entry", 3}, {"Mnemonic", "CAMERA 3"}, {"Input", "CAM3"}},
                     {{"Category", 0}, {"Entry", 4}, {"Mnemonic", "CAMERA 4"}, {"Input", "CAM4"}},
                     {{"Category", 1}, {"Entry", 1}, {"Mnemonic", "VTR 1"}, {"Input", "VTR1"}},
                     {{"Category", 2}, {"Entry", 1}, {"Mnemonic", "BARS"}, {"Input", "BARS"}},
                     {{"Category", 2}, {"Entry", 2}, {"Mnemonic", "BLACK"}, {"Input", "BLACK"}}});
    Table& softOutputs = set(c, F::OutputSets, "SOFTOUT", "cp7100");
    softOutputs.setTrait("Category set", "SOFTDST");
    add(softOutputs, {{{"Category", 0}, {"Entry", 1}, {"Mnemonic", "MON 1"}, {"Output", "MON1"}, {"Level set", "SOFTLVL"}, {"Button", 1}},
                      {{"Category", 0}, {"Entry", 2}, {"Mnemonic", "MON 2"}, {"Output", "MON2"}, {"Level set", "SOFTLVL"}, {"Button", 2}},
                      {{"Category", 1}, {"Entry", 1}, {"Mnemonic", "TX 1"}, {"Output", "TX1"}, {"Level set", "SOFTLVL"}, {"Button", 3}},
                      {{"Category", 1}, {"Entry", 2}, {"Mnemonic", "REC 1"}, {"Output", "REC1"}, {"Level set", "SOFTLVL"}, {"Button", 4}}});

    Table& levels = set(c, F::LevelSets, "ALL", "cp6100");
    add(levels, {{{"Mnemonic", "VID"}, {"Switcher", "STUDIO"}, {"Name", "VIDEO"}, {"Break", true}, {"Switch", true}},
                 {{"Mnemonic", "AUD L"}, {"Switcher", "STUDIO"}, {"Name", "AUDIOL"}, {"Switch", true}},
                 {{"Mnemonic", "AUD R"}, {"Switcher", "STUDIO"}, {"Name", "AUDIOR"}, {"Switch", true}}});
    Table& softLevels = set(c, F::LevelSets, "SOFTLVL", "cp7100");
    add(softLevels, {{{"Mnemonic", "VIDEO"}, {"Switcher", "STUDIO"}, {"Name", "VIDEO"}, {"Break", true}, {"Switch", true}},
                     {{"Mnemonic", "AUDIO L"}, {"Switcher", "STUDIO"}, {"Name", "AUDIOL"}, {"Switch", true}},
                     {{"Mnemonic", "AUDIO R"}, {"Switcher", "STUDIO"}, {"Name", "AUDIOR"}, {"Switch", true}}});
    // "Levels": one Y or N per switcher level, in the order of the switcher description.
    Table& overrides = set(c, F::OverrideSets, "OVR1", "cp6100");
    add(overrides, {{{"Mnemonic", "VO"}, {"Input", "BLACK"}, {"Edit", true}, {"Levels", "YYYNN"}}});
    Table& sequences = set(c, F::SequenceSets, "SEQ1", "cp6100");
    add(sequences, {{{"Mnemonic", "OPEN"}, {"Input", "CAM1"}, {"Output", "TX1"}, {"Levels", "YYNNN"}},
                    {{"Mnemonic", "CLOSE"}, {"Input", "BLACK"}, {"Output", "TX1"}, {"Levels", "YNNNN"}}});
}

void masterControl(LegacyConfiguration& c)
{
    using T = LegacyTable;
    using F = LegacyTables;
    // The channel is keyed by its video processor board; times are "ss:ff".
    add(c, T::MasterControlDescription, {{{"MCS Name", "MCS1"}, {"Video", "MCRVID"}, {"Audio 1/2", "UND"},
                                          {"Audio 3/4", "UND"}, {"Audio 5/6", "UND"}, {"End Transition", "A/C"},
                                          {"Cut", "00:00"}, {"Fast", "00:10"}, {"Medium", "00:20"}, {"Slow", "01:00"},
                                          {"Silent", "00:00"}, {"Key 1", "2LRO"}, {"ISO 1", "ADD"}, {"ISO 2", "ADD"},
                                          {"ISO 3", "ADD"}, {"ISO 4", "ADD"}, {"Preset select", "NR_PST"},
                                          {"Same bkgnd trans", 1}, {"Same background play", true}}});
    add(c, T::VantorSystem, {{{"MCS Name", "MCS1"}, {"Video table", "UND"}, {"Audio table", "UND"},
                              {"Machine table", "MCH1"}, {"Vantor input set", "CH1IN"}, {"Vantor output set", "CH1OUT"},
                              {"Vantor level set", "CH1LVL"}, {"Quick pick set", "QP1"}}});
    add(c, T::VantorControlDefaultPost61, {{{"MCS Name", "MCS1"}, {"Video standard", "1080I@59.94 (16x9, 1.5 Gbits)"},
                                            {"Off air level", "-60 dB"}, {"Dim level", "-40 dB"}, {"Over ratio", "+12 dB"},
                                            {"Audio balance", "00 dB C"}, {"Audio level", "+0 dB"},
                                            {"Audio meter gain", "+4 dBu"}}});
    add(c, T::ControlPanelDefault, {{{"CP Name", "MCPANEL"}, {"MCS Name", "MCS1"}, {"M/C 1", "Play"}, {"M/C 2", "Stop"},
                                     {"M/C 3", "UND"}, {"M/C 4", "UND"}, {"M/C 5", "UND"}, {"M/C 6", "UND"},
                                     {"M/C 7", "UND"}, {"M/C 8", "UND"}}});
    // Fifteen channel positions: a channel or a code ("UND" for an unused position).
    add(c, T::VantorSystemDelegation,
        {{{"CP Name", "MCPANEL"}, {"Channel 1", "MCS1"}, {"Channel 2", "OFF"}, {"Channel 3", "UND"}, {"Channel 4", "UND"},
          {"Channel 5", "UND"}, {"Channel 6", "UND"}, {"Channel 7", "UND"}, {"Channel 8", "UND"}, {"Channel 9", "UND"},
          {"Channel 10", "UND"}, {"Channel 11", "UND"}, {"Channel 12", "UND"}, {"Channel 13", "UND"},
          {"Channel 14", "UND"}, {"Channel 15", "UND"}}});
    add(c, T::VantorUMD, {{{"Channel", "MCS1"}, {"Preset", "UMD1"}, {"Program", "UMD2"}, {"Air", "UMD3"}}});
    add(c, T::VantorTransitionTypeOrder, {{{"Transition", "TT1"}, {"Entry", 1}}});
    add(c, T::DigitalAudioSetup, {{{"DAP", "DAP1"}, {"Reference mode", "48K AES"}, {"In resolution", "Auto 24"},
                                   {"V-bit enable", true}, {"Rate convert", "Auto"}, {"Out resolution", "20sig/20sent"},
                                   {"VU meter reference", "-20 dB"}, {"PPM meter reference", "-20 dB"}}});

    Table& in = set(c, F::VantorInputSets, "CH1IN", "cpvantr");
    in.setTrait("Category set", "SOURCES");
    in.setTrait("Level set", "CH1LVL");
    add(in, {{{"Category", 0}, {"Entry", 1}, {"Mnemonic", "STUDIO 1"}, {"Video", "STUDIO1"}, {"Audio 1", "STUDIO1"}},
             {{"Category", 0}, {"Entry", 2}, {"Mnemonic", " NET"}, {"Video", "NETFEED"}, {"Audio 1", "NETFEED"}}});
    Table& out = set(c, F::VantorOutputSets, "CH1OUT");
    out.setTrait("Level set", "CH1LVL");
    // Seven outputs by role; the ISO outputs carry no audio.
    add(out, {{{"Mnemonic", "Main A"}, {"Video", "AIR"}, {"Audio 1", "AIR"}},
              {{"Mnemonic", "Main B"}, {"Video", "PREVIEW"}, {"Audio 1", "PREVIEW"}},
              {{"Mnemonic", "Key/Mix1"}},
              {{"Mnemonic", "Key/Mix2"}},
              {{"Mnemonic", "Bypass"}},
              {{"Mnemonic", "ISO 1"}, {"Audio 1", "N/A"}, {"Audio 2", "N/A"}, {"Audio 3", "N/A"}, {"Audio 4", "N/A"},
               {"Audio 5", "N/A"}, {"Audio 6", "N/A"}},
              {{"Mnemonic", "ISO 2"}, {"Audio 1", "N/A"}, {"Audio 2", "N/A"}, {"Audio 3", "N/A"}, {"Audio 4", "N/A"},
               {"Audio 5", "N/A"}, {"Audio 6", "N/A"}}});
    // Seven fixed levels, each with its external (and here no internal) switcher level.
    add(set(c, F::VantorLevelSets, "CH1LVL"),
        {{{"Mnemonic", "Video"}, {"External switcher", "MCR"}, {"External level", "VIDEO"}},
         {{"Mnemonic", "Audio 1"}, {"External switcher", "MCR"}, {"External level", "AUDIO"}},
         {{"Mnemonic", "Audio 2"}}, {{"Mnemonic", "Audio 3"}}, {{"Mnemonic", "Audio 4"}}, {{"Mnemonic", "Audio 5"}},
         {{"Mnemonic", "Audio 6"}}});
    Table& picks = set(c, F::VantorQuickPickSets, "QP1", "cpvantr");
    picks.setTrait("Category set", "SOURCES");
    // Eight picks; an empty one is written with blank fields.
    add(picks, {{{"Category", 0}, {"Entry", 1}}, {}, {{"Category", 1}, {"Entry", 2}}, {}, {}, {}, {}, {}});
    // One record per bus, in the maps' texts.
    Table& transitions = set(c, F::VantorTransitionTypeSets, "TT1");
    transitions.setTrait("Set type", "cpvantr");
    add(transitions, {{{"Vantor board", "Video"}, {"Black duration", "0:05"}, {"Delay", "0:00"}, {"Percent", " "},
                       {"Predecessor", " "}, {"Rate", "0:20"}, {"Type", "Cross-fade"}},
                      {{"Vantor board", "Audio 1/2"}, {"Black duration", " "}, {"Delay", " "}, {"Percent", "50"},
                       {"Predecessor", "Video"}, {"Rate", "0:20"}, {"Type", "Cross-fade"}},
                      {{"Vantor board", "Audio 3/4"}, {"Black duration", " "}, {"Delay", " "}, {"Percent", "50"},
                       {"Predecessor", "Video"}, {"Rate", "0:20"}, {"Type", "Cross-fade"}},
                      {{"Vantor board", "Audio 5/6"}, {"Black duration", " "}, {"Delay", " "}, {"Percent", "50"},
                       {"Predecessor", "Video"}, {"Rate", "0:20"}, {"Type", "Cross-fade"}}});
    add(set(c, F::MachineControlSets, "MCH1"), {{{"Machine name", "VTR1"}, {"Abort stop preroll", "S-Abort"},
                                                 {"Roll on hot take", "NR-Take"}}});
    // The fill/key and effects tables are named like their input set; a fill or key is a
    // source's mnemonic or a fixed type.
    add(set(c, F::VantorFillKeySets, "CH1IN"),
        {{{"Fill category", 0}, {"Fill entry", 1}, {"Fill", "STUDIO 1"}, {"Key", "ISO1_DIR"}},
         {{"Fill category", 0}, {"Fill entry", 2}, {"Fill", " NET"}, {"Key", "ISO2_DIR"}},
         {{"Fill", "KEY1_DIR"}, {"Key Category", 0}, {"Key Entry", 1}, {"Key", "STUDIO 1"}}});
    add(set(c, F::VantorDVESets, "CH1IN"), {{{"Category", 0}, {"Entry", 1}, {"Input", "STUDIO 1"}, {"Effect", 3}}});
}

}  // namespace

void fillSampleFacility(LegacyConfiguration& config)
{
    routerSystem(config);
    devices(config);
    switcherLists(config);
    panelSets(config);
    masterControl(config);
}

}  // namespace orin::classic
