#pragma once
// Installation roots for the compiler's tests: a temporary folder with Config (the sample set
// STUDIO and the common set), Comp, and the edits that make the sample a board's set.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Orin/SetCompiler/ISetCompiler.h"
#include "Orin/TableModel/core/document/Document.h"

namespace orin::setcompiler::test {

std::filesystem::path SourceDir();

// A fresh installation root (removed with the object) holding Config/STUDIO and Config/Common
// copied from the examples, and an empty Comp.
class Installation {
 public:
  Installation();
  ~Installation();
  const std::filesystem::path& Root() const { return root_; }
  // Appends a line to the common set's device types.
  void AddDeviceType(const std::string& line) const;
  // Writes the installation's serial card programs into Serial/ (NAME.sfa and NAME.bin), as
  // the installation scripts do from examples/installation/serial-programs.txt.
  void AddSerialPrograms() const;
  std::filesystem::path Set(const std::string& name = "STUDIO") const { return root_ / "Config" / name; }
  std::filesystem::path Compiled(const std::string& name = "STUDIO") const { return root_ / "Comp" / (name + ".cfg"); }

 private:
  std::filesystem::path root_;
};

// The set folder read into a Document through the translators (empty on failure).
std::shared_ptr<model::Document> ImportSet(const std::filesystem::path& folder);
// The Document written to the folder through the translators; false on failure.
bool ExportSet(const std::shared_ptr<model::Document>& document, const std::filesystem::path& folder);
void Shut(model::Document& document);

// The sample's edits for a board, made as a table view commits them: STUDIO VIDEO gets the
// board's own crosspoint bus as driver and an output MON3 (VIDEO 004) is added (the sample's
// CAM4 is input 007 of every level).
void EditStudio(model::Document& document);

// Every event of a run as one line: "table T", "stats L T", "message M", "error E", "stopped".
class EventLog final : public SetCompilerEvents {
 public:
  void SetBeingCompiled(const std::string& name) override { lines.push_back("table " + name); }
  void CompileStats(int32_t l, int32_t t) override {
    lines.push_back("stats " + std::to_string(l) + " " + std::to_string(t));
  }
  void CompileMessage(const std::string& msg) override { lines.push_back("message " + msg); }
  void CompileError(const std::string& msg, bool fatal) override {
    lines.push_back((fatal ? "fatal " : "error ") + msg);
  }
  void CompileStopped() override { lines.push_back("stopped"); }
  std::vector<std::string> Starting(const std::string& prefix) const;
  std::vector<std::string> lines;
};

// Compiles `set` of the installation with a new compiler and returns its events.
std::vector<std::string> Compile(const Installation& installation, const std::string& set, int32_t* errors = nullptr);

}  // namespace orin::setcompiler::test
