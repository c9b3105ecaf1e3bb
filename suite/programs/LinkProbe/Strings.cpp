#include "suite/programs/LinkProbe/Strings.h"

#include <map>

namespace linkprobe {
namespace {

const std::map<int, const char*>& Table() {
  static const std::map<int, const char*> table{
      {104, "Windows sockets initialization failed."},
      {106, "Windows COM Library Initialization failed"},
      {128, "LinkProbe"},
      {1000, "KPD ID"},
      {1001, "Panel"},
      {1002, "Input"},
      {1003, "Output"},
      {1005, "Category"},
      {1006, "Entry"},
      {1007, "Mnemonic"},
      {1008, "Input"},
      {1013, "Output"},
      {1018, "Name"},
      {1009, "Log. Switcher"},
      {1010, "Log. Level"},
      {1011, "Phy. Input"},
      {1012, "Phy. Output"},
      {1025, "LOG CLOSED"},
      {1026, "(Path Finding)"},
      {1014, "Select Input - "},
      {1015, "Output Select - "},
      {1016, "Level Select - "},
      {1030, "Log-No Title"},
      {5003, "Switcher Name has not been seleted.\nPlease select the Switcher Name first."},
      {5004, "Logical Level has not been selected.\nPlease select the Logical Level first."},
      {5010, "There is no record in this file!"},
      {5011, "Total invalid records in this file: "},
      {7000, "Error occurred when reading the Switcher Description Table."},
      {7001, "Error occurred when reading the Configuration Server."},
      {7002, "Error occurred when reading the Router Status Server."},
      {7003, "Error occurred when reading the Switcher Input Table."},
      {7004, "Error occurred when reading the Switcher Output Table."},
      {7005, "Error occurred when reading the KPD Devices Table."},
      {7006, "Error occurred when reading the Input Set Component."},
      {7007, "Error occurred when reading the Level Set Component."},
      {7008, "Error occurred when reading the Output Set Component."},
      {7009, "Error occurred when trying to open an exception table."},
      {7010, "Error occurred when creating the Path Finding component."},
      {7011, "Error occurred when creating the Router Status Component."},
      {7012, "Error occurred when creating the local Router Notify Component"},
      {7013, "Error occurred when trying to open a exception file."},
      {7014, "Error occurred when creating the File Access Component"},
      {7015, "Please click DETAIL button to see detail message."},
      {7016, "Error occurred when reading the Corvane Registry."},
      {7017, "Unable to determine the active set."},
      {7503, "Remap Table is not defined in the system."},
      {1004, "Level"},
      {1017, "Switcher"},
      {1019, "Log. Input"},
      {1020, "Log. Output"},
      {1021, "Orig. Input"},
      {1022, "New Input"},
      {1023, "Orig. Output"},
      {1024, "New Output"},
      {1027, "Default Input "},
      {1028, "Default Output "},
      {5002, "Input Remap Table"},
      {5003, "Switcher Name has not been seleted.\nPlease select the Switcher Name first."},
      {5004, "Logical Level has not been selected.\nPlease select the Logical Level first."},
      {5012, "Please choose a valid logical input first!"},
      {5013, "Please choose a valid logical level first!"},
      {5014, "Please choose a valid switcher name first!"},
      {5015, "There is no output using this input."},
      {5021, "This might takes few minutes, depends on the size of your system. Please wait..."},
      {5016, "Output Remap Table"},
      {7500, "Can not read from "},
      {7501, "This file is invalid."},
      {7504, "Can't get physical status from the Corvane Network Server."},
      {7505, "Error occurred when creating CommandDeck Component"},
      {10000, "Connecting to Corvane Configuration Server ..."},
      {20000, "Error Code: (0x%x)\r\nSystem Erro Msg: %s\r\nDCOM Error Msg: %s\r\nFile: %s\r\nLine# %d"},
      {32771, "Display a list of outputs the input is currently switched to\nInput Mapping"},
      {32772, "Display the current physical input remapping\nInput Remap Table"},
      {32773, "Display the current physical output remapping\nOutput Remap Table"},
      {32774, "Update the status panel manually"},
      {32775, "Update the status panel automatically"},
      {57344, "LinkProbe"},
      {57345, "Ready"},
  };
  return table;
}

}  // namespace

std::string LoadString(int id) {
  const auto it = Table().find(id);
  return it == Table().end() ? std::string() : it->second;
}
bool HasString(int id) { return Table().count(id) != 0; }

}  // namespace linkprobe
