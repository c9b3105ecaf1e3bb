// A saved set compiled as orin-compile compiles it: read into a Document, every carried list
// mapped onto the board's configuration, the compiled set written when no list was refused. The
// set holds the three tables every set must have (the sample set's network description, serial
// protocols and switcher description) with the common set beside it, and the input adds or
// replaces files (fuzz/folderInput.h). The run ends, written or refused, never crashes; each
// refusal marks the value it names inside its text; a set is written only when nothing was
// refused, and then with its file header's CRC; and the compile only reads the set's folders.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Orin/SetCompiler/ISetCompiler.h"
#include "Orin/SetCompiler/SetBuilderCompiler.h"
#include "formats/listContainer.h"
#include "fuzz/folderInput.h"
#include "fuzz/fuzzCheck.h"
#include "fuzz/sampleSet.h"

namespace set_mapping_target {

namespace fs = std::filesystem;

// The compiler's events: the errors kept, the rest counted.
class Events final : public orin::setcompiler::SetCompilerEvents {
 public:
  void SetBeingCompiled(const std::string&) override {}
  void CompileStats(int32_t lines, int32_t total) override {
    fuzz::Require(lines >= 1 && total >= lines, "the row counts grow from one");
  }
  void CompileMessage(const std::string&) override {}
  void CompileError(const std::string& msg, bool) override { errors.push_back(msg); }
  void CompileStopped() override { fuzz::Require(false, "a compile nobody stops runs to its end"); }
  std::vector<std::string> errors;
};

// A refusal "@start,count@text" marks the value it quotes: `count` bytes from `start` of the
// text, between the quote before it and the quote and colon after it (an empty value: the
// quote itself).
void CheckMark(const std::string& error) {
  if (error.empty() || error[0] != '@')
    return;  // a fault of the run as a whole, without a span
  const auto comma = error.find(',');
  const auto end = error.find('@', 1);
  fuzz::Require(comma != std::string::npos && end != std::string::npos && comma < end, "a span mark is well formed");
  const std::size_t start = std::stoul(error.substr(1, comma - 1));
  const std::size_t count = std::stoul(error.substr(comma + 1, end - comma - 1));
  const std::string_view text = std::string_view(error).substr(end + 1);
  fuzz::Require(text == orin::setcompiler::ErrorText(error), "the text after the mark is the error's text");
  fuzz::Require(count >= 1 && start >= 1 && start + count <= text.size(), "the span lies inside the text");
  fuzz::Require(text[start - 1] == '"', "the span starts after the quote");
  fuzz::Require(
      text.substr(start + count).starts_with("\": ") || (count == 1 && text.substr(start).starts_with("\": ")),
      "the span ends at the closing quote");
}

}  // namespace set_mapping_target

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace set_mapping_target;
  static const fs::path root = fuzz::ProcessFolder() / "installation";
  static const fs::path config = root / "Config";
  static const fs::path set = config / "SET";
  static const fs::path compiled = root / "Comp" / "SET.cfg";
  static const fuzz::KeptFolder kept = fuzz::KeptSampleSet(config, set, config / "Common");

  const auto before =
      kept.ListingAfter(fuzz::WriteFolderInput(std::string_view(reinterpret_cast<const char*>(data), size), set));
  std::error_code ec;
  fs::remove_all(root / "Comp", ec);
  auto compiler = orin::setcompiler::SetBuilderCompiler::Create();
  Events events;
  compiler->Advise(events);
  compiler->DoCompile("SET", root.string());

  fuzz::Require(compiler->ErrorCount() == static_cast<int32_t>(events.errors.size()), "every error is an event");
  for (const auto& error : events.errors) CheckMark(error);
  if (compiler->ErrorCount() == 0) {
    fuzz::Require(compiler->CompiledFile() == compiled, "a set compiled without an error is written");
    std::ifstream in(compiled, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    fuzz::Require(bytes.size() > formats::kContainerHeaderSize, "the compiled set holds its header and lists");
    const auto header = std::span<const std::uint8_t>(bytes).first<formats::kContainerHeaderSize>();
    fuzz::Require(formats::decodeContainerCrc(header) == formats::containerCrc(bytes),
                  "the compiled set's header holds its CRC");
  } else {
    fuzz::Require(compiler->CompiledFile().empty() && !fs::exists(compiled, ec), "a refused set writes nothing");
  }
  const auto after = fuzz::Listing(config);
  fuzz::Require(after == before, "a compile leaves the set and the common set as they were");
  kept.Restore(after);
  return 0;
}
