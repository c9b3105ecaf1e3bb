#pragma once
// The set compiler: turns a saved configuration set into the control processor's compiled
// set, Comp/<set>.cfg under the installation folder. A caller makes one with
// CreateSetCompiler, advises its event sink and calls DoCompile, which runs on the caller's
// thread and raises every event there before it returns. Not thread-safe: one thread uses a
// compiler (StopCompile may be called from inside its own events).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace orin::setcompiler {

// What a run tells its caller, in order, on the caller's thread.
class SetCompilerEvents {
 public:
  virtual ~SetCompilerEvents() = default;
  // A list of the compiled set is being made.
  virtual void SetBeingCompiled(const std::string& tableName) = 0;
  // After each row: rows of the current list so far, rows of the whole set so far.
  virtual void CompileStats(int32_t lines, int32_t totalLines) = 0;
  virtual void CompileMessage(const std::string& msg) = 0;
  // An error; "@start,count@" before the text marks the span of the text that is wrong.
  virtual void CompileError(const std::string& msg, bool fatal) = 0;
  // The run ended early because StopCompile was called.
  virtual void CompileStopped() = 0;
};

class ISetCompiler {
 public:
  virtual ~ISetCompiler() = default;
  // Compiles the set `setName` of the installation folder `installationFolder` (the folder
  // holding Config and Comp). Returns when the run has ended or stopped; ErrorCount then
  // says whether it succeeded (0: Comp/<set>.cfg written). A failure before the set could be
  // read (a bad name, no set folder) is reported as one error.
  virtual void DoCompile(const std::string& setName, const std::string& installationFolder) = 0;
  // Asks the running compile to stop after its current row; nothing when none runs.
  virtual void StopCompile() = 0;
  // Errors the current (or last) compile has reported.
  virtual int32_t ErrorCount() const = 0;
  // The compiled set the last run wrote; empty when it wrote none.
  virtual std::filesystem::path CompiledFile() const = 0;
  // Events go to every advised sink, in the order they were advised; the sink must outlive
  // its advice. Advise returns a cookie for Unadvise.
  virtual int32_t Advise(SetCompilerEvents& sink) = 0;
  virtual void Unadvise(int32_t cookie) = 0;
};

// An error's text without the span mark "@start,count@" in front of it (the text as it is
// when it carries none).
std::string_view ErrorText(std::string_view error);

// The class id under which the compiler is known.
inline constexpr std::string_view kSetCompilerClassId = "{E9B73D08-E90C-4A0E-9CC0-CBAB4197F6AD}";

using SetCompilerFactory = std::shared_ptr<ISetCompiler> (*)();

// Files a factory under a class id in the process-wide table (a later one replaces it).
void RegisterSetCompilerClass(std::string_view classId, SetCompilerFactory factory);
// A new compiler of that class (the set builder's by default); none for an unknown class.
// Hold it through the shared pointer until DoCompile has returned.
std::shared_ptr<ISetCompiler> CreateSetCompiler(std::string_view classId = kSetCompilerClassId);

}  // namespace orin::setcompiler
