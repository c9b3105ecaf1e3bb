#pragma once
// A folder for a benchmark that runs one board in this process, in virtual time: the set given as
// text, compiled as the board's configuration, and ports the system picks (other boards may run on
// this machine). The folder goes when the benchmark is done, unless the board failed: then it
// stays for its console log.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>

#include "RouterControl/app/boardMain.h"
#include "RouterControl/config/net/lanPorts.h"
#include "RouterControl/host/commandLine.h"
#include "bench/consoleToLog.h"
#include "formats/setbuilder/setDescription.h"
#include "formats/setbuilder/setWriter.h"

namespace bench {

class VirtualBoardFolder {
 public:
  VirtualBoardFolder(const std::string& name, const std::string& setText)
      : root_(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "b" / "ata0");
    std::filesystem::create_directories(root_ / "b" / "ata1");
    const auto set = rc::setbuilder::SetDescription::Parse(setText, &error_);
    if (!set) {
      error_ = "the set is not read: " + error_;
      return;
    }
    const auto bytes = rc::setbuilder::SetWriter::Write(*set);
    std::ofstream(root_ / "b" / "ata0" / "CONFIG.DAT", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    options_ = rtos::CommandLine::parse({"--board", (root_ / "b").string(), "--virtual-time", "--exit-on-eof"},
                                        &error_);
    rc::npLanPort = 0;
    rc::esLanPort = 0;
    rc::legacySendPort = 0;
    rc::esLanClientPort = 0;
  }
  ~VirtualBoardFolder() {
    if (keep_)
      return;
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  VirtualBoardFolder(const VirtualBoardFolder&) = delete;
  VirtualBoardFolder& operator=(const VirtualBoardFolder&) = delete;

  // Runs the board on the folder, its console in the folder's log; the board's exit code, or -1
  // when the set or the command line was not read.
  int Run(const rc::BoardProgram& board) {
    if (!options_)
      return -1;
    ConsoleToLog console(root_ / "console.log");
    return rc::runBoard(*options_, board);
  }

  // Skips the benchmark because the board did not do its work, and keeps the folder.
  void Fail(benchmark::State& state) {
    keep_ = true;
    const std::string why = options_ ? "the board did not run the takes (see " + (root_ / "console.log").string() + ")"
                                     : error_;
    state.SkipWithError(why.c_str());
  }

 private:
  std::filesystem::path root_;
  std::string error_;
  std::optional<rtos::CommandLine> options_;
  bool keep_ = false;
};

}  // namespace bench
