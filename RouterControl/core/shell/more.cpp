#include "RouterControl/core/shell/more.h"

#include <cstdio>

#include "RouterControl/core/shell/boardFile.h"

namespace rc {

namespace {

constexpr std::size_t kReadBlock = 512;
constexpr int kScreenLines = 23;
constexpr int kLineChars = 80;

enum class Next { Going, NextFile, Quit };

// Writes one text to the console or the output file, counting screen lines.
class Pager {
 public:
  Pager(const MaintenanceConsole& console, std::FILE* to) : console_(console), to_(to) {}

  void StartFile() {
    lines_ = 0;
    column_ = 0;
    pairFirst_ = 0;
  }

  Next Put(char c) {
    if ((c == '\n' || c == '\r') && pairFirst_ != 0 && c != pairFirst_) {
      pairFirst_ = 0;  // second half of a CR-LF or LF-CR pair
      return Next::Going;
    }
    pairFirst_ = 0;
    if (column_ == 0 && lines_ >= kScreenLines && paging()) {
      const Next next = Ask();
      if (next != Next::Going) {
        return next;
      }
    }
    if (c == '\n' || c == '\r') {
      pairFirst_ = c;
      std::fputc(c, to_);
      EndLine();
      return Next::Going;
    }
    const auto u = static_cast<unsigned char>(c);
    const bool shown = (u >= 0x20 && u <= 0x7F) || c == '\t' || c == '\b';
    std::fputc(shown ? c : '~', to_);
    if (++column_ >= kLineChars) {
      std::fputc('\n', to_);
      EndLine();
    }
    return Next::Going;
  }

 private:
  bool paging() const { return to_ == console_.out; }
  void EndLine() {
    column_ = 0;
    ++lines_;
  }

  char Key() {
    std::string answer;
    if (!console_.ask(answer)) {
      return 'q';
    }
    return answer.empty() ? '\n' : answer[0];
  }

  Next Ask() {
    std::fprintf(to_, "--more--\r");
    std::fflush(to_);
    char key = Key();
    std::fprintf(to_, "        \r");
    if (key == '?' || key == 'h') {
      std::fprintf(to_, "Commands: q=quit, n=next file enter=one line\r");
      std::fflush(to_);
      key = Key();
      std::fprintf(to_, "%44s\r", "");
    }
    switch (key) {
      case 'q':
      case 'Q':
        return Next::Quit;
      case 'n':
      case 'N':
        return Next::NextFile;
      case '\n':
        lines_ = kScreenLines - 1;
        return Next::Going;
      default:
        lines_ = 0;
        return Next::Going;
    }
  }

  const MaintenanceConsole& console_;
  std::FILE* to_;
  int lines_ = 0;
  int column_ = 0;
  char pairFirst_ = 0;
};

Next pageFile(Pager& pager, std::FILE* in) {
  char block[kReadBlock];
  for (std::size_t got; (got = std::fread(block, 1, kReadBlock, in)) > 0;) {
    for (std::size_t i = 0; i < got; ++i) {
      if (const Next next = pager.Put(block[i]); next != Next::Going) {
        return next;
      }
    }
  }
  return Next::Going;
}

}  // namespace

int more(const std::vector<std::string>& arguments, const MaintenanceConsole& console) {
  std::vector<std::string> names;
  std::string outputName;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i].starts_with("-o")) {
      outputName = arguments[i].size() > 2 ? arguments[i].substr(2) : (i + 1 < arguments.size() ? arguments[++i] : "");
    } else if (!arguments[i].empty()) {
      names.push_back(arguments[i]);
    }
  }
  std::FILE* to = console.out;
  if (!outputName.empty() && !(to = openOutputFile(outputName.c_str(), console.out))) {
    return -1;
  }
  Pager pager(console, to);
  if (names.empty()) {
    for (std::string line; console.ask(line);) {
      for (char c : line + "\n") {
        pager.Put(c);
      }
    }
  }
  // Every file that can be read is shown; the answer says whether one could not.
  int result = 0;
  for (const auto& name : names) {
    std::FILE* in = openInputFile(name.c_str(), console.out);
    if (!in) {
      result = -1;
      continue;
    }
    if (names.size() > 1) {
      const int stars = (68 - static_cast<int>(name.size())) / 2;
      const std::string run(stars > 0 ? static_cast<std::size_t>(stars) : 0, '*');
      std::fprintf(to, "%s File: %s %s:\n", run.c_str(), name.c_str(), run.c_str());
    }
    pager.StartFile();
    const Next next = pageFile(pager, in);
    std::fclose(in);
    std::fprintf(to, "\n");
    if (next == Next::Quit) {
      break;
    }
  }
  if (to != console.out && !closeOutputFile(to, outputName.c_str(), console.out)) {
    result = -1;
  }
  return result;
}

}  // namespace rc
