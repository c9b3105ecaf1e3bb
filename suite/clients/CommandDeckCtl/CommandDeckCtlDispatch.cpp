// The member and event table of the control-center control, in DISPID order.
#include "suite/clients/CommandDeckCtl/CommandDeckCtl.h"

namespace suite::commanddeckctl {

using clientkit::Dispatch;
using clientkit::MemberKind;
using clientkit::Variant;
using clientkit::VarType;
using Args = std::span<const Variant>;

Dispatch CommandDeckCtl::dispatch() {
  auto get = MemberKind::Get;
  auto method = MemberKind::Method;
  auto boolean = [](bool v) { return Variant::boolean(v); };
  return Dispatch(
      {
          {1, "BackupExists", get, {}, VarType::Boolean, [this, boolean](Args) { return boolean(BackupExists()); }},
          {2, "IsSetChanging", get, {}, VarType::Boolean, [this, boolean](Args) { return boolean(IsSetChanging()); }},
          {3, "ActiveSetName", get, {}, VarType::String, [this](Args) { return Variant::text(ActiveSetName()); }},
          {4, "BackupSetName", get, {}, VarType::String, [this](Args) { return Variant::text(BackupSetName()); }},
          {5,
           "ActiveSetExists",
           get,
           {},
           VarType::Boolean,
           [this, boolean](Args) { return boolean(ActiveSetExists()); }},
          {6,
           "GetConfigFiles",
           method,
           {},
           VarType::StringArray,
           [this](Args) { return Variant::texts(GetConfigFiles()); }},
          {7, "SelectSet", method, {{"setname", VarType::String}}, VarType::Empty, clientkit::noResult([this](Args a) {
             SelectSet(a[0].toText());
           })},
          {8, "RestoreBackup", method, {}, VarType::Empty, clientkit::noResult([this](Args) { RestoreBackup(); })},
          {9,
           "SendCommand",
           method,
           {{"command", VarType::Integer}, {"numboards", VarType::Integer}, {"boardnums", VarType::IntegerArray}},
           VarType::Empty,
           clientkit::noResult([this](Args a) { SendCommand(a[0].toInteger(), a[1].toInteger(), a[2].toIntegers()); })},
          {10,
           "SetClientTimeout",
           method,
           {{"seconds", VarType::Integer}},
           VarType::Empty,
           clientkit::noResult([this](Args a) { SetClientTimeout(a[0].toInteger()); })},
          {11,
           "StartNotify",
           method,
           {{"description", VarType::String}},
           VarType::Long,
           [this](Args a) { return Variant::long_(StartNotify(a[0].toText())); }},
          {12, "StopNotify", method, {{"cookie", VarType::Long}}, VarType::Empty, clientkit::noResult([this](Args a) {
             StopNotify(a[0].toLong());
           })},
          {13,
           "ReadyForConfigChange",
           method,
           {{"cookie", VarType::Long}},
           VarType::Empty,
           clientkit::noResult([this](Args a) { ReadyForConfigChange(a[0].toLong()); })},
          {14, "InitializeCtrl", method, {}, VarType::Long, [this](Args) { return Variant::long_(InitializeCtrl()); }},
          {15,
           "StartBootpNotify",
           method,
           {},
           VarType::Long,
           [this](Args) { return Variant::long_(StartBootpNotify()); }},
          {16,
           "StopBootpNotify",
           method,
           {{"cookie", VarType::Long}},
           VarType::Empty,
           clientkit::noResult([this](Args a) { StopBootpNotify(a[0].toLong()); })},
          {17,
           "SelectAndReboot",
           method,
           {{"setname", VarType::String}, {"requested", VarType::Integer}},
           VarType::Empty,
           clientkit::noResult([this](Args a) { SelectAndReboot(a[0].toText(), a[1].toInteger()); })},
      },
      {
          {1, "SelectSetComplete", {{"succeeded", VarType::Boolean}, {"errstring", VarType::String}}},
          {2, "RestoreSetComplete", {{"succeeded", VarType::Boolean}, {"errstring", VarType::String}}},
          {3, "AllClientsReady", {}},
          {4, "ClientTimedOut", {{"description", VarType::String}}},
          {5, "ConfigChangeStarted", {}},
          {6, "ConfigChangeCompleted", {}},
          {7, "Fatal", {{"errstr", VarType::String}}},
          {8, "NonFatal", {{"errstr", VarType::String}}},
          {9, "Info", {{"infostr", VarType::String}}},
      });
}

}  // namespace suite::commanddeckctl
