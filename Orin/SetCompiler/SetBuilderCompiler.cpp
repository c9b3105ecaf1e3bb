#include "Orin/SetCompiler/SetBuilderCompiler.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <string_view>
#include <unordered_map>

#include "Orin/SetCompiler/CardPrograms.h"
#include "Orin/SetCompiler/MappingCells.h"
#include "Orin/SetCompiler/SetMapping.h"
#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/document/ProcessListener.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/Translator/TranslationManager.h"
#include "cli/outputFile.h"
#include "formats/listContainer.h"
#include "formats/setbuilder/setWriter.h"
#include "platform/sys/NameLookup.h"

namespace orin::setcompiler {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxSetName = 8;

// The mapping's findings, raised as the compiler's events.
class Report final : public MappingReport {
 public:
  Report(std::function<void(const std::string&)> error, std::function<void(const std::string&)> message)
      : error_(std::move(error)), message_(std::move(message)) {}
  void Error(const std::string& msg) override { error_(msg); }
  void Message(const std::string& msg) override { message_(msg); }

 private:
  std::function<void(const std::string&)> error_, message_;
};

using DroppedValues = std::unordered_map<const model::IRow*, std::unordered_map<std::string, std::string>>;

// A translator's warning on a row that a field's value could not be converted
// ("<table> - Couldn't convert field "<field>" with value: <value>"): the value the user
// wrote, kept under the field's name for the refusal that finds the field empty.
void NoteDropped(DroppedValues& dropped, const model::IRow& row, const std::string& text) {
  static constexpr std::string_view kField = " - Couldn't convert field \"", kValue = "\" with value: ";
  const auto field = text.find(kField);
  if (field == std::string::npos)
    return;
  const auto from = field + kField.size();
  const auto value = text.find(kValue, from);
  if (value == std::string::npos)
    return;
  std::string name = text.substr(from, value - from);
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  dropped[&row].emplace(std::move(name), text.substr(value + kValue.size()));
}

// Whether the Document holds a row of the table (a named-set kind: of any of its sets).
bool HasRows(model::Document& doc, int32_t type) {
  if (model::IsSingleTableType(type))
    return !cells::RowsOf(doc, type).empty();
  const auto names = doc.TableNames(type);
  if (!names)
    return false;
  for (const std::string& name : *names) {
    const auto table = doc.Table(type, model::Value(name));
    if (table && table->Count() > 0)
      return true;
  }
  return false;
}

}  // namespace

std::shared_ptr<ISetCompiler> SetBuilderCompiler::Create() {
  return std::shared_ptr<ISetCompiler>(new SetBuilderCompiler());
}

int32_t SetBuilderCompiler::Advise(SetCompilerEvents& sink) {
  sinks_.emplace_back(nextCookie_, &sink);
  return nextCookie_++;
}

void SetBuilderCompiler::Unadvise(int32_t cookie) {
  std::erase_if(sinks_, [cookie](const auto& s) { return s.first == cookie; });
}

void SetBuilderCompiler::Error(const std::string& msg) {
  ++errors_;
  Raise([&](SetCompilerEvents& s) { s.CompileError(msg, false); });
}

void SetBuilderCompiler::Message(const std::string& msg) {
  Raise([&](SetCompilerEvents& s) { s.CompileMessage(msg); });
}

void SetBuilderCompiler::DoCompile(const std::string& setName, const std::string& installationFolder) {
  errors_ = 0;
  stop_ = false;
  written_.clear();
  if (!Run(setName, installationFolder) && stop_)
    Raise([](SetCompilerEvents& s) { s.CompileStopped(); });
}

// False when the run ended early (stopped, or the set could not be read).
bool SetBuilderCompiler::Run(const std::string& setName, const fs::path& root) {
  // (1) The set: a plain name of up to eight characters, its folder found ignoring case.
  if (setName.empty() || setName.size() > kMaxSetName || !platform::sys::isPlainName(setName)) {
    Error("the set name \"" + setName + "\" is not a plain name of 1 to 8 characters");
    return false;
  }
  const auto config = platform::sys::findIgnoringCase(root, "Config");
  std::error_code ec;
  if (!config || !fs::is_directory(*config, ec)) {
    Error("the installation folder " + root.string() + " has no Config folder");
    return false;
  }
  const auto folder = platform::sys::findIgnoringCase(*config, setName);
  if (!folder || !fs::is_directory(*folder, ec)) {
    Error("there is no set \"" + setName + "\" in " + config->string());
    return false;
  }
  const auto common = platform::sys::findIgnoringCase(*config, "Common");

  // (2) The set into a fresh Document through the translators.
  auto document = model::Document::Create();
  struct Shut {
    std::shared_ptr<model::Document> doc;
    ~Shut() {
      int16_t veto = 0;
      doc->Shutdown(veto);
    }
  } shut{document};
  model::ProcessListener listener;
  const int32_t errorsBefore = errors_;
  DroppedValues dropped;
  model::ScopedConnection link = listener.OnMessage.Connect(
      [this, &dropped](const std::string& text, model::Message_Types type, const model::RowPtr& row) {
        if (type == model::Message_Error)
          Error(text);
        else if (type == model::Message_Warning)
          Message(text);
        if (row)
          NoteDropped(dropped, *row, text);
      });
  Raise([](SetCompilerEvents& s) { s.SetBeingCompiled("import"); });
  auto manager = translator::TranslationManager::Create();
  bool cancel = false;
  const bool imported = manager->Import(document, *folder, listener, cancel, [&] {
    if (stop_)
      cancel = true;
  });
  if (stop_)
    return false;
  if (!imported) {
    if (errors_ == errorsBefore)
      Error("the set " + folder->string() + " could not be read");
    return false;
  }
  if (cells::RowsOf(*document, model::TABLE_PASSWORD).empty() && common)
    manager->ImportPasswordTable(*document, *common);

  // (3) Every carried list, in order; the tables the configuration does not carry are named.
  for (const auto& [type, name] : UncarriedTables()) {
    if (HasRows(*document, type))
      Message(name + ": not carried by the control processor's configuration");
  }
  Report report([this](const std::string& msg) { Error(msg); }, [this](const std::string& msg) { Message(msg); });
  MappingContext ctx(*document, report, common.value_or(fs::path()));
  ctx.dropped = std::move(dropped);
  ctx.set.name = folder->filename().string();
  std::deque<ListStep> steps;
  for (ListStep& step : CarriedListSteps()) steps.push_back(std::move(step));
  int32_t total = 0;
  while (!steps.empty()) {
    ListStep step = std::move(steps.front());
    steps.pop_front();
    if (stop_)
      return false;
    ctx.list = step.name;
    Raise([&](SetCompilerEvents& s) { s.SetBeingCompiled(step.name); });
    const std::vector<model::RowPtr> rows = step.rows(ctx);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      step.map(ctx, i, rows[i]);
      ++total;
      Raise([&](SetCompilerEvents& s) { s.CompileStats(static_cast<int32_t>(i + 1), total); });
      if (stop_)
        return false;
    }
    if (step.finish)
      step.finish(ctx);
    for (ListStep& more : ctx.moreSteps) steps.push_back(std::move(more));
    ctx.moreSteps.clear();
  }
  if (errors_ > 0)
    return true;
  // The serial cards' programs the ports need, from the installation.
  AddCardPrograms(ctx.set, root, [this](const std::string& msg) { Message(msg); });

  // (4) The compiled set, with the file header, replacing an older one only now.
  fs::path comp = platform::sys::resolveIgnoringCase(root, "Comp");
  fs::create_directories(comp, ec);
  const fs::path file = comp / (ctx.set.name + ".cfg");
  const auto bytes = formats::encodeContainer(rc::setbuilder::SetWriter::Lists(ctx.set), true);
  std::string error;
  if (!cli::replaceFile(file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &error)) {
    Error(error);
    return true;
  }
  written_ = file;
  return true;
}

}  // namespace orin::setcompiler
