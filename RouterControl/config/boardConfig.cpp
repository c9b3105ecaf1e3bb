#include "RouterControl/config/boardConfig.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/KX7000_BSP/kxAssert.h"
#include "RouterControl/config/configDebug.h"
#include "RouterControl/config/crc32.h"
#include "RouterControl/config/ipImage.h"
#include "RouterControl/config/networkDescriptionImage.h"
#include "RouterControl/config/passwordImage.h"
#include "RouterControl/config/pathDataImage.h"
#include "RouterControl/config/switcherDescriptionImage.h"
#include "RouterControl/config/switcherInputImage.h"
#include "RouterControl/config/switcherOutputImage.h"
#include "RouterControl/config/tallyDependImage.h"
#include "RouterControl/config/tallyRelayImage.h"
#include "RouterControl/config/timeStandardImage.h"
#include "RouterControl/config/versionImage.h"
#include "RouterControl/config/videoReferenceImage.h"
#include "RouterControl/core/crc16.h"
#include "RouterControl/host/disks.h"
#include "RouterControl/host/shell.h"

namespace rc {
namespace {

// The host file behind a board path; a name outside the disks is taken as it is.
std::filesystem::path HostPath(const std::string& boardPath) {
  if (auto resolved = rtos::Disks::resolve(boardPath)) {
    return *resolved;
  }
  return boardPath;
}

void ReportFileFault(const std::string& fileName, int error, const std::string& text,
                     std::source_location where = std::source_location::current()) {
  bsp::kx7000DiagDisplayPost(85);
  logEvent(Severity::ERROR, Component::CONFIG, Effects::OPERATIONS, 85, {fileName, error, text}, where);
}

}  // namespace

BoardConfig* BoardConfig::thisInstance = nullptr;

BoardConfig& BoardConfig::Instance() {
  if (thisInstance == nullptr) {
    new BoardConfig();
  }
  return *thisInstance;
}

void BoardConfig::Reset() {
  delete thisInstance;
  thisInstance = nullptr;
  ConfigData::ResetIdentity();
}

BoardConfig::BoardConfig() {
  KX_ASSERT(thisInstance == (BoardConfig*)0);
  thisInstance = this;
  network_ = std::make_unique<NetworkDescriptionImage>();
  description_ = std::make_unique<SwitcherDescriptionImage>();
  inputs_ = std::make_unique<SwitcherInputImage>();
  outputs_ = std::make_unique<SwitcherOutputImage>();
  passwords_ = std::make_unique<PasswordImage>();
  ip_ = std::make_unique<IpImage>();
  videoReference_ = std::make_unique<VideoReferenceImage>();
  timeStandard_ = std::make_unique<TimeStandardImage>();
  tallyRelay_ = std::make_unique<TallyRelayImage>();
  tallyDepend_ = std::make_unique<TallyDependImage>();
  version_ = std::make_unique<VersionImage>();
  pathData_ = std::make_unique<PathDataImage>(inputs_.get());
  // 5 serial protocol, 6 control-panel specification and the derived images 13 to 21
  // are held by the parts of the program that build them.
  images_ = {network_.get(), description_.get(), inputs_.get(),   outputs_.get(),     passwords_.get(),
             nullptr,        nullptr,            ip_.get(),       videoReference_.get(), timeStandard_.get(),
             version_.get(), tallyRelay_.get(),  tallyDepend_.get()};
  images_[22] = pathData_.get();
}

BoardConfig::~BoardConfig() = default;

bool BoardConfig::Load(const std::string& fileName, SetFile& into) {
  into.name = fileName.substr(0, 255);
  into.bytes.clear();
  const auto path = HostPath(fileName);
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    const int error = errno;
    ReportFileFault(fileName, error, std::generic_category().message(error));
    return false;
  }
  into.bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  if (file.bad()) {
    ReportFileFault(fileName, EIO, "Wrong number of bytes");
    into.bytes.clear();
    return false;
  }
  std::string why;
  if (CorvaneConfigList::ByteSwap(into.bytes, &why) != 0) {
    ReportFileFault(fileName, EINVAL, why);
    into.bytes.clear();
    return false;
  }
  return true;
}

int BoardConfig::Restore(const std::string& fileName, bool immediate) {
  configDebug(Severity::INFO, "Restore requested (%s)", {immediate ? "immediate" : "delayed"});
  if (restoreInProgress_) {
    configDebug(Severity::WARN, "Tried to restore while restore was in progress");
    return IN_PROGRESS;
  }
  restoreInProgress_ = true;
  if (!Load(fileName, alternate_)) {
    restoreInProgress_ = false;
    return FAILED;
  }
  for (ConfigData* image : images_) {
    if (image == nullptr) {
      continue;
    }
    if (image->Restore(alternate_.bytes, false) != 0) {
      configDebug(Severity::ERROR, "Restore failed on %s image", {image->GetImageName()});
      ConfigData::DropStagedIdentity();
      restoreInProgress_ = false;
      return FAILED;
    }
    if (!immediate && !image->AltIsDynamicallySwappable()) {
      configDebug(Severity::INFO, "Restore failed, %s image requires reboot", {image->GetImageName()});
      ConfigData::DropStagedIdentity();
      restoreInProgress_ = false;
      return NEEDS_REBOOT;
    }
  }
  configDebug(Severity::INFO, "Restore succedded, swapping now");
  SwapConfigurationSet();
  restoreInProgress_ = false;
  return RESTORED;
}

void BoardConfig::SwapConfigurationSet() {
  configDebug(Severity::INFO, "Configuration swap requested");
  std::swap(current_, alternate_);
  for (ConfigData* image : images_) {
    if (image) {
      image->Swap();
    }
  }
  // The old set's bytes go only now: the images' old copies pointed into them.
  alternate_ = SetFile{};
  configDebug(Severity::INFO, "Configuration swap complete");
  for (ConfigData* image : images_) {
    if (image) {
      image->CallNotify();
    }
  }
  for (ConfigData* image : images_) {
    if (image) {
      image->ChangeObservers();
    }
  }
}

int BoardConfig::Verify(const std::string& fileName, int imageNumber) {
  if (fileName.empty()) {
    rtos::shellPrintf("Specify a file\n");
    return -1;
  }
  if (restoreInProgress_) {
    rtos::shellPrintf("Restore is in progress, try again later\n");
    return -1;
  }
  restoreInProgress_ = true;
  rtos::shellPrintf("Verify \"%s\" configuration file\n", fileName.c_str());
  if (!Load(fileName, alternate_)) {
    restoreInProgress_ = false;
    return -1;
  }
  rtos::shellPrintf("==> Image List:\n          name   size  offset\n--------------  -----  -----\n");
  unsigned long count;
  CorvaneConfigList::GetList(alternate_.bytes, "VERIFY", 1, count, true);
  rtos::shellPrintf("==> Check images:\n");
  int result = 0;
  for (int n = 0; n < kImages && result == 0; ++n) {
    if (n == kBaseImages) {
      rtos::shellPrintf("==> Check derived images:\n");
    }
    ConfigData* image = images_[n];
    if (image == nullptr) {
      continue;
    }
    rtos::shellPrintf("** %2lu %s\n", static_cast<unsigned long>(n + 1), image->GetImageName());
    if (image->Restore(alternate_.bytes, true) != 0) {
      rtos::shellPrintf("  %s Load failed\n", image->GetImageName());
      result = -1;
      break;
    }
    if (!image->AltIsDynamicallySwappable()) {
      rtos::shellPrintf("  %s Requires reboot\n", image->GetImageName());
    }
    if (n + 1 == imageNumber) {
      image->Show(ConfigData::ALTERNATE_IMAGE, 1);
    }
  }
  ConfigData::DropStagedIdentity();
  if (result == 0) {
    rtos::shellPrintf("==> Done\n");
  }
  restoreInProgress_ = false;
  return result;
}

void BoardConfig::Show(int level, int imageNumber, const std::function<bool(std::string&)>& readLine) {
  rtos::shellPrintf("\n== BoardConfig ======================\n");
  const auto record = [this](const char* title, const SetFile& set, const std::string& version) {
    rtos::shellPrintf("%s    File Name: %s (%lu bytes)\n", title, set.name.c_str(),
                      static_cast<unsigned long>(set.bytes.size()));
    rtos::shellPrintf("      Version: %s\n", version.c_str());
    rtos::shellPrintf("         data: %p\n", set.bytes.empty() ? nullptr : static_cast<const void*>(set.bytes.data()));
  };
  char alt[256];
  version_->GetAltVersionString(alt);
  record("Current Data:\n", current_, GetCurrentConfigVersion());
  record("Alternate Data:\n", alternate_, alt);
  rtos::shellPrintf(" configNotifyFunction: %p\n", nullptr);
  rtos::shellPrintf(" delayedRestoreFunction: %p\n", nullptr);
  rtos::shellPrintf(" Restore in progress: %s\n", restoreInProgress_ ? "Yes" : "No");
  int n = imageNumber;
  if (n == 0) {
    rtos::shellPrintf("Included Images:\n ## Name\n -- -----------------------------------\n");
    for (int i = 0; i < kImages; ++i) {
      if (images_[i]) {
        rtos::shellPrintf(" %2d %s\n", i, images_[i]->GetImageName());
      }
    }
    rtos::shellPrintf("Show Image : ");
    std::string answer;
    n = readLine && readLine(answer) ? std::atoi(answer.c_str()) : -1;
  } else {
    n %= 24;
    rtos::shellPrintf("Show Image : %d\n", n);
  }
  if (n >= 0 && n < kImages) {
    if (images_[n]) {
      images_[n]->Show(ConfigData::BOTH_IMAGES, level);
    }
  } else if (level != 0) {
    rtos::shellPrintf("\n          name   size  offset\n--------------  -----  -----\n");
    unsigned long count;
    CorvaneConfigList::GetList(current_.bytes, "SHOW", 1, count, true);
  } else {
    rtos::shellPrintf("Bad image number (%d)\n", n);
  }
  rtos::shellPrintf("\n====================== BoardConfig ==\n");
}

std::string BoardConfig::GetCurrentConfigVersion() const {
  char text[256];
  version_->GetVersionString(text);
  return text;
}

std::string BoardConfig::GetConfigVersionFromFile(const std::string& fileName) {
  SetFile file;
  if (!Load(fileName, file)) {
    return "ERROR";
  }
  return VersionImage::GetVersionStringFromBuffer(file.bytes);
}

int BoardConfig::GetRawConfigVersionFromFile(const std::string& fileName, test_list_ele* record) {
  SetFile file;
  if (!Load(fileName, file)) {
    return -1;
  }
  return VersionImage::GetRawTestListFromBuffer(file.bytes, record);
}

int configRestore(const char* fileName, int immediate) {
  return BoardConfig::Instance().Restore(fileName ? fileName : "", immediate != 0);
}

int configVerify(const char* fileName, int imageNumber) {
  return BoardConfig::Instance().Verify(fileName ? fileName : "", imageNumber);
}

int configShow(int level, int imageNumber) {
  BoardConfig::Instance().Show(level, imageNumber, {});
  return 0;
}

int crcShow(const char* fileName) {
  if (fileName == nullptr) {
    return -1;
  }
  const auto path = HostPath(fileName);
  rtos::shellPrintf("The 32 bit CRC of \"%s\" is 0x%08lx\n", fileName, static_cast<unsigned long>(GetFileCrc32(path)));
  rtos::shellPrintf("The 16 bit CRC of \"%s\" is 0x%04x\n", fileName, GetFileCrc16(path));
  return 0;
}

}  // namespace rc
