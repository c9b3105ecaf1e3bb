#pragma once
// The console's fixed tables: the suite's servers (rows 0 to 15 in the suite server's
// numbering, the server catalogue's console rows; 16 to 19 unused), the configuration server's component classes, the client
// programs it launches (rows 1 to 15) and the colour themes of its main window.
// Folders end with "/"; a program file "Name.exe" names the executable "Name" in its
// folder, looked up ignoring case.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace suite::console {

struct ServerTableRow {
  std::string consoleComponentId;
  std::string classId;
  std::string applicationId;
  std::string programFolder;
  std::string programFile;
  std::string displayName;
  std::int16_t startCode = 4;  // 20: started when the console connects to the local suite server
  std::int16_t host = 0;       // 0 none, 1 this PC's suite server, 2 the file server's
};

struct ApplicationRow {
  std::string folder;
  std::string programFile;
  std::string shortCaption;
  std::int16_t group = 0;  // 0 applications, 1 tools, 2 utilities
  std::int16_t position = 0;
  std::int16_t status = -1;  // 2 missing, 3 found, later the display's codes
  std::int16_t kind = 102;   // 101 only where the local suite server is used, 102 any PC
  std::int32_t windowHandle = 0;
  std::string windowTitle;
  std::string longCaption;
  bool autoStart = false;
};

struct Rgb {
  std::uint8_t red, green, blue;
  // The system's 24-bit colour: blue the high byte.
  int value() const { return red | (green << 8) | (blue << 16); }
};

inline constexpr int kServerRows = 20;
inline constexpr int kApplicationRows = 16;  // index 0 never used
inline constexpr int kComponentCount = 22;
inline constexpr int kThemeCount = 5;

// The configuration server's classes, entry 0 its main class.
const std::array<const char*, kComponentCount>& ConfigurationComponents();
// The five themes of seven colours each: Blue, Cyan, Green, Yellow, Gray.
const std::array<std::array<Rgb, 7>, kThemeCount>& ColorThemes();

class ConsoleTables {
 public:
  std::array<ServerTableRow, kServerRows> servers;
  std::array<ApplicationRow, kApplicationRows> applications;

  // Fills the server table: every row's defaults, then rows 0 to 15 from the server catalogue.
  void subInitServers(const std::string& suiteFolder);
  // Fills application rows 1 to 15 (row 15 from the registry's "Editor" and "EditorPath",
  // defaults "Orin.exe" in the product folder's "bin/"), then subCheckApplicationFiles.
  void subInitApplications(const std::string& suiteFolder, const std::string& productFolder);
  // Status 3 for each row whose program is found, 2 when it is missing; a search that
  // fails leaves the status.
  void subCheckApplicationFiles();
};

// The executable a folder and program file name, found ignoring case; nothing when missing.
// Throws std::filesystem::filesystem_error when the folder cannot be searched.
std::optional<std::filesystem::path> FindProgram(const std::string& folder, const std::string& programFile);

}  // namespace suite::console
