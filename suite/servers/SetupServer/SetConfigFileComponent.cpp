// GCC 12 reports kj's moves of a promised result holding a kj::Own as maybe-uninitialized.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include "suite/servers/SetupServer/SetConfigFileComponent.h"

#include <strings.h>

#include <algorithm>
#include <filesystem>

#include "platform/com/common/Log.h"
#include "platform/registry/InstallationRoot.h"
#include "suite/lib/common/CFactory.h"
#include "suite/servers/SetupServer/SetupClasses.h"

namespace suite::setup {

using common::Check;
using platform::com::E_FAIL;
using platform::com::S_OK;

namespace {

bool sameText(const std::string& a, const std::string& b) {
  return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

const common::FactoryData* findClass(const std::string& clsidOrProgId) {
  for (const auto& entry : SetupClasses()) {
    const auto& r = entry.registration;
    if (sameText(r.clsid, clsidOrProgId) || sameText(r.progId, clsidOrProgId) ||
        sameText(r.versionIndependentProgId, clsidOrProgId))
      return &entry;
  }
  return nullptr;
}

bool inside(const std::filesystem::path& path, const std::filesystem::path& folder) {
  auto p = path.begin();
  for (auto f = folder.begin(); f != folder.end(); ++f, ++p)
    if (p == path.end() || *p != *f)
      return false;
  return p != path.end();
}

}  // namespace

std::optional<std::string> ConfigFileName(const std::string& name) {
  if (name.find_first_of("/\\:") == std::string::npos)
    return name;
  std::string path = name;
  std::replace(path.begin(), path.end(), '\\', '/');
  std::error_code ec;
  const auto root = std::filesystem::canonical(platform::registry::installationRoot(), ec);
  if (!ec) {
    auto resolved = std::filesystem::canonical(root / path, ec);  // an absolute path stays itself
    if (!ec && inside(resolved, root))
      return resolved.string();
  }
  platform::com::logLine("refused to open \"" + name + "\": not a file inside the installation root");
  return std::nullopt;
}

FileUse SetConfigFileComponent::GetConfigFile() {
  Check(current_ && current_->file, "compositefile");
  ++current_->users;
  auto opened = current_;
  return FileUse(opened->file, [this, opened] { ReleaseConfigFile(opened); });
}

void SetConfigFileComponent::ReleaseConfigFile(const std::shared_ptr<Opened>& opened) {
  if (opened->users == 0) {
    platform::com::logLine(common::ConditionText("compositefile_count", nullptr));
    return;
  }
  if (--opened->users == 0 && opened == current_)
    current_.reset();
}

kj::Promise<void> SetConfigFileComponent::openConfigFile(OpenConfigFileContext context) {
  common::Answer(context.getResults(), [&] {
    auto p = context.getParams();
    Check(p.hasConfigFileName(), "configfilename");
    Check(p.getNameLength() != 0, "namelen");
    const std::string name = p.getConfigFileName().cStr();
    // The length counts the name's terminating NUL.
    Check(name.size() + 1 == p.getNameLength(), "configfilename[namelen - 1] == '\\0'");
    current_.reset();  // components over it keep it open
    auto path = ConfigFileName(name);
    if (!path)
      throw common::FailureText("Could not open " + name + " in CompositeFile::CompositeFile().");
    try {
      auto opened = std::make_shared<Opened>();
      opened->file = std::make_shared<crvtabs::CompositeFile>(*path);
      current_ = std::move(opened);
    } catch (const std::exception& e) {
      throw common::FailureText(e.what());
    }
  });
  return kj::READY_NOW;
}

kj::Promise<void> SetConfigFileComponent::getConfigFile(GetConfigFileContext context) {
  common::Answer(context.getResults(), [&] {
    Check(current_ && current_->file, "compositefile");
    common::AssertFailure(__FILE__, __LINE__, "caller is a component of this server",
                          "The set file is handed only to the configuration server's own components",
                          common::kFrameworkStamp);
  });
  return kj::READY_NOW;
}

kj::Promise<void> SetConfigFileComponent::releaseConfigFile(ReleaseConfigFileContext context) {
  common::Answer(context.getResults(), [&] {
    Check(current_ && current_->file, "compositefile");
    Check(current_->users > 0, "compositefile_count");
    common::AssertFailure(__FILE__, __LINE__, "caller is a component of this server",
                          "The set file is given back only by the configuration server's own components",
                          common::kFrameworkStamp);
  });
  return kj::READY_NOW;
}

kj::Promise<void> SetConfigFileComponent::createConfigObject(CreateConfigObjectContext context) {
  auto fail = [context](const std::string& text) mutable {
    platform::com::setStatus(context.getResults().initStatus(), E_FAIL, text);
    common::ReportFailure(text);
  };
  const common::FactoryData* entry = nullptr;
  try {
    auto p = context.getParams();
    Check(p.hasClsid(), "clsid");
    entry = findClass(p.getClsid().cStr());
    Check(entry != nullptr, "!FAILED(hr)", "Error getting a class factory for a configuration object");
  } catch (const common::FailureText& e) {
    fail(e.what());
    return kj::READY_NOW;
  }
  return common::CFactory::CreateInstanceOnLoop(*entry, this, capnp::typeId<platform::com::schema::Unknown>())
      .then([context, fail](platform::com::Created created) mutable {
        KJ_IF_MAYBE (object, created.object) {
          if (!platform::com::FAILED(created.code)) {
            auto results = context.getResults();
            platform::com::setStatus(results.initStatus(), S_OK);
            results.setObject(object->castAs<platform::com::schema::Unknown>());
            return;
          }
        }
        fail(common::ConditionText("!FAILED(hr)", "Error creating a configuration object."));
      });
}

}  // namespace suite::setup
