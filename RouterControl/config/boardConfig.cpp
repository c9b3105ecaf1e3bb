#include "RouterControl/config/boardConfig.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "RouterControl/KX7000_BSP/board/kxAssert.h"
#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/config/hostPath.h"
#include "RouterControl/config/images/engine/configDebug.h"
#include "RouterControl/config/images/engine/crc32.h"
#include "RouterControl/config/images/engine/versionImage.h"
#include "RouterControl/config/images/machines/machineControlImage.h"
#include "RouterControl/config/images/machines/machineTypeImage.h"
#include "RouterControl/config/images/machines/tallyDependImage.h"
#include "RouterControl/config/images/machines/tallyRelayImage.h"
#include "RouterControl/config/images/network/ipImage.h"
#include "RouterControl/config/images/network/networkDescriptionImage.h"
#include "RouterControl/config/images/network/serialPortImage.h"
#include "RouterControl/config/images/network/serialProtocolImage.h"
#include "RouterControl/config/images/network/timeStandardImage.h"
#include "RouterControl/config/images/panels/cp7100InputSetImage.h"
#include "RouterControl/config/images/panels/cp7100OutputSetImage.h"
#include "RouterControl/config/images/panels/cpInputSetImage.h"
#include "RouterControl/config/images/panels/cpInput_8_SetImage.h"
#include "RouterControl/config/images/panels/cpLevelSetImage.h"
#include "RouterControl/config/images/panels/cpOutputLevelSetImage.h"
#include "RouterControl/config/images/panels/cpOutputSetImage.h"
#include "RouterControl/config/images/panels/cpOutput_8_SetImage.h"
#include "RouterControl/config/images/panels/cpOverrideSetImage.h"
#include "RouterControl/config/images/panels/cpSequenceSetImage.h"
#include "RouterControl/config/images/panels/passwordImage.h"
#include "RouterControl/config/images/panels/switcherCpSpecImage.h"
#include "RouterControl/config/images/switcher/audioModeImage.h"
#include "RouterControl/config/images/switcher/pathDataImage.h"
#include "RouterControl/config/images/switcher/routerControlImage.h"
#include "RouterControl/config/images/switcher/switcherDescriptionImage.h"
#include "RouterControl/config/images/switcher/switcherInputImage.h"
#include "RouterControl/config/images/switcher/switcherOutputImage.h"
#include "RouterControl/config/images/switcher/videoReferenceImage.h"
#include "RouterControl/core/shell/boardFile.h"
#include "RouterControl/core/util/crc16.h"
#include "RouterControl/host/disks/disks.h"
#include "RouterControl/host/kernel/memLib.h"
#include "RouterControl/host/logLib.h"
#include "RouterControl/host/shell/shell.h"

namespace rc {
namespace {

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
  routerControl_ = std::make_unique<RouterControlImage>(description_.get(), inputs_.get(), outputs_.get());
  pathData_ = std::make_unique<PathDataImage>(inputs_.get());
  serialProtocol_ = std::make_unique<SerialProtocolImage>();
  cpSpec_ = std::make_unique<SwitcherCpSpecImage>();
  serialPort_ = std::make_unique<SerialPortImage>(cpSpec_.get(), serialProtocol_.get());
  cpLevelSet_ = std::make_unique<CpLevelSetImage>(cpSpec_.get(), description_.get(), serialProtocol_.get());
  panelSets_ = {std::make_unique<CpInputSetImage>(cpSpec_.get(), serialProtocol_.get()),
                std::make_unique<CpOutputSetImage>(cpSpec_.get(), serialProtocol_.get()),
                std::make_unique<CpInput_8_SetImage>(cpSpec_.get()),
                std::make_unique<CpOutput_8_SetImage>(cpSpec_.get()),
                std::make_unique<Cp7100InputSetImage>(cpSpec_.get()),
                std::make_unique<Cp7100OutputSetImage>(cpSpec_.get())};
  machineControl_ = std::make_unique<MachineControlImage>();
  machineType_ = std::make_unique<MachineTypeImage>();
  audioMode_ = std::make_unique<AudioModeImage>();
  cpOutputLevelSet_ = std::make_unique<CpOutputLevelSetImage>(cpSpec_.get(), description_.get());
  cpOverrideSet_ = std::make_unique<CpOverrideSetImage>(cpSpec_.get(), description_.get());
  cpSequenceSet_ = std::make_unique<CpSequenceSetImage>(cpSpec_.get(), description_.get());
  images_ = {network_.get(),        description_.get(),    inputs_.get(),           outputs_.get(),
             passwords_.get(),      serialProtocol_.get(), cpSpec_.get(),           ip_.get(),
             videoReference_.get(), timeStandard_.get(),   version_.get(),          tallyRelay_.get(),
             tallyDepend_.get(),    routerControl_.get(),  cpLevelSet_.get(),       panelSets_[0].get(),
             panelSets_[1].get(),   serialPort_.get(),     panelSets_[2].get(),     panelSets_[3].get(),
             panelSets_[4].get(),   panelSets_[5].get(),   pathData_.get(),         machineControl_.get(),
             machineType_.get(),    audioMode_.get(),      cpOutputLevelSet_.get(), cpOverrideSet_.get(),
             cpSequenceSet_.get()};
}

void BoardConfig::InstallImage(int number, ConfigData* image) {
  if (number >= 0 && number < kAllImages) {
    images_[number] = image;
  }
}

BoardConfig::~BoardConfig() = default;

bool BoardConfig::Load(const std::string& fileName, SetFile& into) {
  into.name = fileName.substr(0, 255);
  into.bytes.clear();
  const auto refuse = [this, &fileName](int error, const std::string& why) {
    refusal_ = why;
    ReportFileFault(fileName, error, why);
    return false;
  };
  const auto path = HostPath(fileName);
  std::error_code examined;
  const auto size = std::filesystem::file_size(path, examined);
  if (examined) {
    return refuse(examined.value(), examined.message());
  }
  if (size == 0) {
    return refuse(EINVAL, "the file is empty");
  }
  // A set that cannot be held is refused and the running set stays: restarting would
  // only read the same file again.
  if (const int largest = rtos::memFindMax(); size >= static_cast<std::uintmax_t>(largest)) {
    refusal_ = "it needs " + std::to_string(size) + " bytes, memory has " + std::to_string(largest);
    bsp::kx7000DiagDisplayPost(83);
    logEvent(Severity::ERROR, Component::CONFIG, Effects::OPERATIONS, 83, {});
    rtos::shellPrintf("File: \"%s\" needs %ld bytes, memory has %d bytes.\n", fileName.c_str(), static_cast<long>(size),
                      largest);
    return false;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    const int error = errno;
    return refuse(error, std::generic_category().message(error));
  }
  into.bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  if (file.bad()) {
    into.bytes.clear();
    return refuse(EIO, "Wrong number of bytes");
  }
  std::string why;
  if (CorvaneConfigList::ByteSwap(into.bytes, &why) != 0) {
    into.bytes.clear();
    return refuse(EINVAL, why);
  }
  return true;
}

bool BoardConfig::LoadAlternate(const std::string& fileName) {
  for (ConfigData* image : images_) {
    if (image != nullptr) {
      image->DropAlternate();
    }
  }
  return Load(fileName, alternate_);
}

int BoardConfig::Restore(const std::string& fileName, bool immediate, ConfigNotifyFunction notify) {
  configDebug(Severity::INFO, "Restore requested (%s)", {immediate ? "immediate" : "delayed"});
  if (restoreInProgress_.exchange(true)) {
    configDebug(Severity::WARN, "Tried to restore while restore was in progress");
    return IN_PROGRESS;
  }
  refusal_.clear();
  if (!LoadAlternate(fileName)) {
    return EndRestore(FAILED);
  }
  for (ConfigData* image : images_) {
    if (image == nullptr) {
      continue;
    }
    if (image->Restore(alternate_.bytes, false) != 0) {
      configDebug(Severity::ERROR, "Restore failed on %s image", {image->GetImageName()});
      refusal_ = std::string("its ") + image->GetImageName() + " image cannot be read";
      return EndRestore(FAILED);
    }
    if (!immediate && !image->AltIsDynamicallySwappable()) {
      configDebug(Severity::INFO, "Restore failed, %s image requires reboot", {image->GetImageName()});
      return EndRestore(NEEDS_REBOOT);
    }
  }
  if (!immediate && delayedRestoreFunction_ != nullptr) {
    configDebug(Severity::INFO, "Restore succedded, scheduling swap");
    configNotifyFunction_ = notify;
    // The mark stays set until the swap runs in Update.
    if (delayedRestoreFunction_(this, frameHoldOff) == 0) {
      return RESTORED;
    }
    // No restore point: nothing would ever swap the set or clear the mark.
    configDebug(Severity::ERROR, "Restore failed, swap could not be scheduled");
    configNotifyFunction_ = nullptr;
    return EndRestore(FAILED);
  }
  if (!immediate) {
    configDebug(Severity::ERROR, "delayedRestoreFunction is NULL");
  }
  configDebug(Severity::INFO, "Restore succedded, swapping now");
  SwapConfigurationSet();
  restoreInProgress_ = false;
  return RESTORED;
}

int BoardConfig::RestoreAtStart(const std::string& fileName) {
  const auto path = rtos::Disks::resolve(fileName);
  std::error_code examined;
  if (!path || !std::filesystem::exists(*path, examined)) {
    rtos::logMsg("No configuration set %s: the board runs on its built-in defaults\n", fileName.c_str());
    startFault_ = "no " + fileName;
    startSet_ = fileName;
    return FAILED;
  }
  const int result = Restore(fileName, true);
  if (result != RESTORED) {
    const std::string why = refusal_.empty() ? "it cannot be read" : rtos::shownText(refusal_);
    rtos::logMsg("Configuration set %s refused (%s): the board runs on its built-in defaults\n", fileName.c_str(),
                 why.c_str());
    startFault_ = fileName + " was refused (" + why + ")";
    startSet_ = fileName;
  }
  return result;
}

std::string BoardConfig::NoSetReason() const {
  if (!current_.bytes.empty() || startFault_.empty())
    return {};
  return "the board has no configuration set: " + startFault_ + "; give it one as " + startSet_ +
         " and restart the board, or load one with configRestore \"FILE\", 1";
}

int BoardConfig::EndRestore(int result) {
  ConfigData::DropStagedIdentity();
  restoreInProgress_ = false;
  return result;
}

void BoardConfig::Update(void* /*subject*/) {
  SwapConfigurationSet();
  if (ConfigNotifyFunction notify = configNotifyFunction_) {
    configNotifyFunction_ = nullptr;
    notify(true);
  }
  restoreInProgress_ = false;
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
  NotifyObservers();
  ChangeObservers();
}

void BoardConfig::NotifyObservers() {
  configDebug(Severity::INFO, "Notify observers started");
  // The derived images follow a changed panel spec image through their own
  // observers of it; their own notifications of this swap are dropped.
  const bool cpSpecChanged = images_[kCpSpecImage] != nullptr && images_[kCpSpecImage]->ImageHasChanged();
  for (int n = 0; n < kAllImages; ++n) {
    ConfigData* image = images_[n];
    if (image == nullptr) {
      continue;
    }
    if (FollowsPanelTable(n) && cpSpecChanged) {
      image->ClrImageChanged();
    }
    image->CallNotify();
  }
  configDebug(Severity::INFO, "Notify observers finished");
}

void BoardConfig::ChangeObservers() {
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
  if (restoreInProgress_.exchange(true)) {
    rtos::shellPrintf("Restore is in progress, try again later\n");
    return -1;
  }
  rtos::shellPrintf("Verify \"%s\" configuration file\n", fileName.c_str());
  if (!LoadAlternate(fileName)) {
    return EndRestore(-1);
  }
  rtos::shellPrintf("==> Image List:\n          name   size  offset\n--------------  -----  -----\n");
  unsigned long count;
  CorvaneConfigList::GetList(alternate_.bytes, "VERIFY", 1, count, true);
  rtos::shellPrintf("==> Check images:\n");
  int result = 0;
  for (int n = 0; n < kAllImages && result == 0; ++n) {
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

int BoardConfig::Show(int level, int imageNumber, const std::function<bool(std::string&)>& readLine,
                      bool answersFromTerminal) {
  // A board without a set of its own runs on the images' built-in defaults: it says why and how
  // to give it one, then shows what it runs on like any set.
  if (const std::string none = NoSetReason(); !none.empty()) {
    rtos::shellPrintf("configShow: %s\n", none.c_str());
    rtos::shellPrintf("configShow: the board runs on its built-in defaults, shown below\n");
  } else if (current_.bytes.empty()) {
    rtos::shellPrintf("configShow: the set has not loaded yet: the images hold the board's built-in defaults\n");
  }
  rtos::shellPrintf("\n== BoardConfig ======================\n");
  const auto record = [](const char* title, const SetFile& set, const std::string& version) {
    rtos::shellPrintf("%s    File Name: %s (%lu bytes)\n", title, set.name.c_str(),
                      static_cast<unsigned long>(set.bytes.size()));
    rtos::shellPrintf("      Version: %s\n", version.c_str());
    rtos::shellPrintf("         data: %p\n", set.bytes.empty() ? nullptr : static_cast<const void*>(set.bytes.data()));
  };
  char alt[256];
  version_->GetAltVersionString(alt);
  record("Current Data:\n", current_, GetCurrentConfigVersion());
  record("Alternate Data:\n", alternate_, alt);
  rtos::shellPrintf(" configNotifyFunction: %p\n", reinterpret_cast<void*>(configNotifyFunction_));
  rtos::shellPrintf(" delayedRestoreFunction: %p\n", reinterpret_cast<void*>(delayedRestoreFunction_));
  rtos::shellPrintf(" Restore in progress: %s\n", restoreInProgress_.load() ? "Yes" : "No");
  const auto end = [](int result) {
    rtos::shellPrintf("\n====================== BoardConfig ==\n");
    return result;
  };
  int n = imageNumber;
  if (n == 0) {
    rtos::shellPrintf("Included Images:\n ## Name\n -- -----------------------------------\n");
    for (int i = 0; i < kImages; ++i) {
      if (images_[i]) {
        rtos::shellPrintf(" %2d %s\n", i, images_[i]->GetImageName());
      }
    }
    rtos::shellPrintf("Show Image : ");
    std::fflush(rtos::shellOutput());
    // The number is read as the shell reads its lines: from the operator's terminal, a script or
    // a remote session alike. No number (an empty line, a word, a Ctrl-D, the end of the input)
    // shows nothing.
    std::string answer;
    const bool answered = readLine && readLine(answer);
    char* after = nullptr;
    const long number = answered ? std::strtol(answer.c_str(), &after, 10) : 0;
    const bool isNumber = answered && after != answer.c_str() && number >= INT32_MIN && number <= INT32_MAX &&
                          std::all_of(static_cast<const char*>(after), answer.c_str() + answer.size(),
                                      [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
    if (!isNumber) {
      if (!answered)
        rtos::shellPrintf(answersFromTerminal ? "\nconfigShow: no image given\n"
                                              : "\nconfigShow: no image given: the input ended\n");
      else
        rtos::shellPrintf("configShow: no image given%s%s%s\n", answer.empty() ? "" : ": \"",
                          rtos::shownText(answer, 64).c_str(), answer.empty() ? "" : "\" is no number");
      return end(-1);
    }
    n = static_cast<int>(number);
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
    rtos::shellPrintf("\n====================== BoardConfig ==\n");
    return -1;
  }
  rtos::shellPrintf("\n====================== BoardConfig ==\n");
  return 0;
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

int BoardConfig::GetRawConfigVersionFromFile(const std::string& fileName, test_list_ele* element) {
  SetFile file;
  if (!Load(fileName, file)) {
    return -1;
  }
  return VersionImage::GetRawTestListFromBuffer(file.bytes, element);
}

int configRestore(const char* fileName, int immediate) {
  return BoardConfig::Instance().Restore(fileName ? fileName : "", immediate != 0);
}

int configVerify(const char* fileName, int imageNumber) {
  return BoardConfig::Instance().Verify(fileName ? fileName : "", imageNumber);
}

int configShow(int level, int imageNumber) {
  return BoardConfig::Instance().Show(level, imageNumber, {}, false);
}

const char* getCurrentConfigVersion() {
  static std::string version;
  version = BoardConfig::Instance().GetCurrentConfigVersion();
  return version.c_str();
}

const char* getCurrentConfigFileName() {
  return BoardConfig::Instance().GetCurrentConfigFileName().c_str();
}

unsigned long getCurrentConfigFileSize() {
  return BoardConfig::Instance().GetCurrentConfigFileSize();
}

const char* getConfigVersionFromFile(const char* fileName) {
  static std::string version;
  version = BoardConfig::Instance().GetConfigVersionFromFile(fileName ? fileName : "");
  return version.c_str();
}

int crcShow(const char* fileName) {
  const auto file = existingBoardFile("crcShow", fileName);
  if (!file) {
    return -1;
  }
  const auto& path = *file;
  rtos::shellPrintf("The 32 bit CRC of \"%s\" is 0x%08lx\n", fileName, static_cast<unsigned long>(GetFileCrc32(path)));
  rtos::shellPrintf("The 16 bit CRC of \"%s\" is 0x%04x\n", fileName, GetFileCrc16(path, fileName));
  return 0;
}

}  // namespace rc
