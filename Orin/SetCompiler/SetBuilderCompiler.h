#pragma once
// The set compiler built on the set builder: reads the set folder into a Document through
// the translators, maps every list the control processor's configuration carries onto the
// set builder's description, and writes Comp/<set>.cfg (the lists with the file header and
// its CRC) only when no list was refused. See ISetCompiler for the calls and events.

#include <memory>
#include <vector>

#include "Orin/SetCompiler/ISetCompiler.h"

namespace orin::setcompiler {

class SetBuilderCompiler final : public ISetCompiler {
 public:
  static std::shared_ptr<ISetCompiler> Create();

  void DoCompile(const std::string& setName, const std::string& installationFolder) override;
  void StopCompile() override { stop_ = true; }
  int32_t ErrorCount() const override { return errors_; }
  std::filesystem::path CompiledFile() const override { return written_; }
  int32_t Advise(SetCompilerEvents& sink) override;
  void Unadvise(int32_t cookie) override;

 private:
  SetBuilderCompiler() = default;
  bool Run(const std::string& setName, const std::filesystem::path& root);

  // The events, to every advised sink (a copy of the list, so that a sink may unadvise).
  template <class F>
  void Raise(F&& f) {
    const auto sinks = sinks_;
    for (const auto& [cookie, sink] : sinks) f(*sink);
  }
  void Error(const std::string& msg);
  void Message(const std::string& msg);

  std::vector<std::pair<int32_t, SetCompilerEvents*>> sinks_;
  int32_t nextCookie_ = 1;
  int32_t errors_ = 0;
  bool stop_ = false;
  std::filesystem::path written_;
};

}  // namespace orin::setcompiler
