// orin-compile: compiles a saved set of the installation into Comp/<set>.cfg and, on request,
// the same lists as the board file a control processor boots from.
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "Orin/SetCompiler/ISetCompiler.h"
#include "cli/outputFile.h"
#include "cli/program.h"
#include "formats/listContainer.h"
#include "platform/registry/InstallationRoot.h"

namespace fs = std::filesystem;
using namespace orin::setcompiler;

namespace {

const cli::Program kProgram("orin-compile",
                            "usage: orin-compile SET [--root DIR] [--board-file FILE]\n"
                            "Compiles the configuration set SET of the installation (its folder Config/SET) into\n"
                            "Comp/SET.cfg, the compiled set that the control processor and the PC programs read.\n"
                            "Each event is one line on standard output: \"table NAME\", \"stats ROWS TOTAL\",\n"
                            "\"message TEXT\" and \"stopped\"; then \"Errors = N\". Each error is one line on\n"
                            "standard error (\"orin-compile: TEXT\", rows counted from 1). Nothing is written\n"
                            "unless the whole set compiled.\n"
                            "  --root DIR         the installation folder (default: $CORVANE_ROOT, else\n"
                            "                     ~/.local/share/corvane)\n"
                            "  --board-file FILE  also write the lists without the file header, as a board reads\n"
                            "                     them from its boot disk (CONFIG.DAT)\n"
                            "  --help, -h         this text\n"
                            "  --version          the program's version\n"
                            "Ctrl-C stops the compile after its current row.\n"
                            "Exit code: 0 compiled, 1 errors or stopped, 2 usage.\n");

volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) {
  gStop = 1;
}

// Prints every event as one line; asks the compiler to stop once a signal came.
class Printer final : public SetCompilerEvents {
 public:
  explicit Printer(ISetCompiler& compiler) : compiler_(compiler) {}
  void SetBeingCompiled(const std::string& name) override {
    Check();
    std::cout << "table " << name << "\n";
  }
  void CompileStats(int32_t lines, int32_t total) override {
    Check();
    std::cout << "stats " << lines << " " << total << "\n";
  }
  void CompileMessage(const std::string& msg) override { std::cout << "message " << msg << "\n"; }
  // On standard error, after what standard output holds so far; the span mark, which the
  // editor's compile window underlines, is left out.
  void CompileError(const std::string& msg, bool fatal) override {
    std::cout.flush();
    kProgram.error((fatal ? "fatal: " : "") + std::string(ErrorText(msg)));
  }
  void CompileStopped() override { std::cout << "stopped\n"; }

 private:
  void Check() {
    if (gStop)
      compiler_.StopCompile();
  }
  ISetCompiler& compiler_;
};

}  // namespace

int main(int argc, char** argv) {
  int code = 0;
  if (kProgram.answerStandardOption(argc, argv, &code))
    return code;
  std::string set, root, boardFile;
  bool haveSet = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--root" || arg == "--board-file") {
      if (i + 1 >= argc)
        return kProgram.usageError(arg + " needs a value");
      (arg == "--root" ? root : boardFile) = argv[++i];
    } else if (!arg.empty() && arg[0] == '-') {
      return kProgram.usageError("unknown option " + arg);
    } else if (haveSet) {
      return kProgram.usageError("one SET only");
    } else {
      set = arg;
      haveSet = true;
    }
  }
  if (!haveSet)
    return kProgram.usageError("the SET to compile is needed");
  if (root.empty())
    root = platform::registry::installationRoot().string();
  std::error_code ec;
  if (!fs::is_directory(root, ec))
    return kProgram.fail("no such installation folder: " + root);

  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);

  const auto compiler = CreateSetCompiler();
  if (!compiler)
    return kProgram.fail("the set compiler is not available");
  Printer printer(*compiler);
  const int32_t cookie = compiler->Advise(printer);
  compiler->DoCompile(set, root);
  compiler->Unadvise(cookie);
  const int32_t errors = compiler->ErrorCount();
  std::cout << "Errors = " << errors << std::endl;
  if (errors > 0)
    return kProgram.fail("the set " + set + " was not compiled: " + std::to_string(errors) +
                         (errors == 1 ? " error" : " errors"));
  if (compiler->CompiledFile().empty())
    return kProgram.fail("the compile of " + set + " was stopped; nothing was written");
  std::cout << "written " << compiler->CompiledFile().string() << "\n";
  if (!boardFile.empty()) {
    // The board's file is the compiled set without its file header.
    std::ifstream in(compiler->CompiledFile(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof())
      return kProgram.fail("cannot read back " + compiler->CompiledFile().string());
    if (bytes.size() < formats::kContainerHeaderSize)
      return kProgram.fail(compiler->CompiledFile().string() + " is shorter than its file header");
    std::string error;
    if (!cli::replaceFile(boardFile, std::string_view(bytes).substr(formats::kContainerHeaderSize), &error))
      return kProgram.fail(error);
    std::cout << "written " << boardFile << "\n";
  }
  return 0;
}
