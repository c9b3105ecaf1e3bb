#include "suite/servers/SetupServer/RegistryComponent.h"

#include <memory>

#include "suite/lib/CorvaneSocket/util/CvArray.h"
#include "suite/lib/common/SharedUse.h"
#include "suite/servers/SetupServer/CorvaneRegistry.h"

namespace suite::setup {

using common::Check;

namespace {

struct RegistryState {
  common::SharedUse use;
  std::unique_ptr<CorvaneRegistry> reader;
  suite::socket::CvArray<CodeFileRecord> codeFiles{0, 10};
  int numCodeFiles = 0;
  std::string firstFailure;  // the first reading's text, for the instance that caused it
};

RegistryState& registryState() {
  static RegistryState s;
  return s;
}

// Builds the reader again and reads the code files; the text of a reader that cannot be
// built (the class then has none). A "Code" key that cannot be read ends the reading
// without a failure.
std::string ReloadCodeFiles() {
  auto& s = registryState();
  s.reader.reset();
  try {
    s.reader = std::make_unique<CorvaneRegistry>();
  } catch (const common::FailureText& e) {
    return e.what();
  }
  s.numCodeFiles = 0;
  s.codeFiles.RemoveAll();
  try {
    auto code = s.reader->OpenKey(s.reader->ProductKey(), "Code");
    const auto names = code.subkeys();
    s.numCodeFiles = static_cast<int>(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
      auto key = s.reader->OpenKey(code, names[i]);
      CodeFileRecord r;
      r.name = names[i];
      r.crc = CorvaneRegistry::GetRegDword(key, "crc") & 0xFFFF;
      r.size = CorvaneRegistry::GetRegDword(key, "size");
      r.time = CorvaneRegistry::GetRegDword(key, "time");
      s.codeFiles.ElementAt(static_cast<int>(i)) = std::move(r);
    }
  } catch (const std::exception&) {
    // The count stays as it stood; records from a subkey that lacks a value on stay empty.
  }
  return {};
}

CorvaneRegistry& Reader() {
  Check(registryState().reader != nullptr, "corvaneregistry");
  return *registryState().reader;
}

}  // namespace

kj::Promise<std::string> RegistryComponent::InitializeOnLoop() {
  auto read = [] { registryState().firstFailure = ReloadCodeFiles(); };
  auto drop = [] { registryState().reader.reset(); };
  return registryState().use.AcquireUnderSetLock(read, drop).then([this](std::string failure) {
    counted_ = failure.empty();
    if (counted_ && !registryState().firstFailure.empty()) {
      // The reader's text stays with the instance whose creation tried to build it.
      SetErrorText(std::move(registryState().firstFailure)).detach([](kj::Exception&&) {});
      registryState().firstFailure.clear();
    }
    return failure;
  });
}

RegistryComponent::~RegistryComponent() {
  if (counted_)
    registryState().use.Release();
}

kj::Promise<void> RegistryComponent::getRootPath(GetRootPathContext context) {
  auto results = context.getResults();
  common::Answer(results, [&] {
    const auto& root = Reader().GetRootPath();
    results.setPathLen(static_cast<std::int16_t>(root.size() + 1));
    Check(root.size() + 1 > 1, "*pathlen > 1");
    results.setPath(root);
  });
  return kj::READY_NOW;
}

kj::Promise<void> RegistryComponent::getRebootPort(GetRebootPortContext context) {
  auto results = context.getResults();
  common::Answer(results, [&] { results.setRebootPort(static_cast<std::int16_t>(Reader().GetRebootPort())); });
  return kj::READY_NOW;
}

kj::Promise<void> RegistryComponent::getCommunicationPort(GetCommunicationPortContext context) {
  auto results = context.getResults();
  common::Answer(results, [&] { results.setCommPort(static_cast<std::int16_t>(Reader().GetCommunicationPort())); });
  return kj::READY_NOW;
}

kj::Promise<void> RegistryComponent::getBaseAddress(GetBaseAddressContext context) {
  auto results = context.getResults();
  common::Answer(results, [&] { results.setBaseAddress(static_cast<std::int32_t>(Reader().GetBaseAddress())); });
  return kj::READY_NOW;
}

kj::Promise<void> RegistryComponent::getMulticastInterface(GetMulticastInterfaceContext context) {
  auto results = context.getResults();
  common::Answer(results,
                 [&] { results.setIfaceAddress(static_cast<std::int32_t>(Reader().GetMulticastInterface())); });
  return kj::READY_NOW;
}

kj::Promise<void> RegistryComponent::getNumCodeFiles(GetNumCodeFilesContext context) {
  auto results = context.getResults();
  common::Answer(results, [&] {
    Reader();
    results.setNcc(static_cast<std::int16_t>(registryState().numCodeFiles));
  });
  return kj::READY_NOW;
}

kj::Promise<void> RegistryComponent::getCodeFile(GetCodeFileContext context) {
  auto results = context.getResults();
  common::Answer(results, [&] {
    Reader();
    const auto index = static_cast<std::uint16_t>(context.getParams().getIndex());
    Check(index < registryState().numCodeFiles, "index < numcodefiles");
    const auto& r = registryState().codeFiles.ElementAt(index);
    results.setNameLen(static_cast<std::int16_t>(r.name.size() + 1));
    results.setName(r.name);
    results.setSize(static_cast<std::int32_t>(r.size));
    results.setCrc(static_cast<std::int16_t>(r.crc));
    results.setTimestamp(static_cast<std::int32_t>(r.time));
  });
  return kj::READY_NOW;
}

kj::Promise<void> RegistryComponent::reloadCodeFiles(ReloadCodeFilesContext context) {
  common::Answer(context.getResults(), [&] {
    auto failure = ReloadCodeFiles();
    if (!failure.empty())
      throw common::FailureText(failure);
  });
  return kj::READY_NOW;
}

}  // namespace suite::setup
