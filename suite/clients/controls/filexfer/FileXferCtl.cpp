#include "suite/clients/controls/filexfer/FileXferCtl.h"

#include <arpa/inet.h>

#include "suite/lib/clientkit/AutomationError.h"

namespace suite::controls {

using clientkit::Variant;
using clientkit::VarType;

FileXferCtl::FileXferCtl()
    : server_("Corvane.TFTP.Server", "FileXferServer"), sink_([this](const TransferNotice& n) { raise(n); }) {}

std::int32_t FileXferCtl::StartNotify() {
  server_.get();
  sink_.make();
  cookie_ = server_.advise("Failed to start the transfer notifications.", [&] { return sink_.client(); });
  return cookie_;
}

void FileXferCtl::StopNotify(std::int32_t cookie) {
  server_.unadvise("Failed to stop the transfer notifications.", cookie);
  if (cookie == cookie_)
    cookie_ = -1;
}

void FileXferCtl::SetDrive(const std::string& letter) {
  drive_ = letter;
}

void FileXferCtl::Resume(std::int32_t cookie) {
  if (cookie != cookie_)
    throw clientkit::AutomationError(clientkit::kInvalidPropertyValue,
                                     "No transfer notifications run for that cookie.");
}

void FileXferCtl::ArmUpload(std::int32_t board, const std::string& names, std::int32_t seconds) {
  if (seconds <= 0)
    throw clientkit::AutomationError(clientkit::kInvalidPropertyValue,
                                     "An upload needs a time of at least one second.");
  server_.call(
      "Failed to arm the upload.",
      [&](auto& c) {
        auto r = c.armUploadRequest();
        r.setBoard(htonl(static_cast<std::uint32_t>(board)));
        r.setNames(names);
        r.setSeconds(static_cast<std::uint32_t>(seconds));
        return r;
      },
      [](auto&) {});
}

void FileXferCtl::raise(const TransferNotice& n) {
  const auto address = static_cast<std::int32_t>(n.client);
  const auto id = static_cast<std::int16_t>(n.transfer);
  switch (n.kind) {
    case TransferNotice::Kind::Started:
      on.Started(address, id, n.path, static_cast<std::int32_t>(n.size));
      raised(3, {Variant::long_(address), Variant::integer(id), Variant::text(n.path),
                 Variant::long_(static_cast<std::int32_t>(n.size))});
      break;
    case TransferNotice::Kind::Progress: {
      const auto blocks = static_cast<std::int32_t>((n.size + 511) / 512);
      on.Progress(address, id, static_cast<std::int32_t>(n.size), blocks);
      raised(2, {Variant::long_(address), Variant::integer(id), Variant::long_(static_cast<std::int32_t>(n.size)),
                 Variant::long_(blocks), Variant::long_(0)});
      break;
    }
    case TransferNotice::Kind::Status:
      on.Status(address, id, static_cast<std::int16_t>(n.status), n.text);
      raised(1, {Variant::long_(address), Variant::integer(id), Variant::integer(static_cast<std::int16_t>(n.status)),
                 Variant::text(n.text)});
      break;
  }
}

clientkit::Dispatch FileXferCtl::dispatch() {
  using clientkit::MemberKind;
  using Args = std::span<const Variant>;
  const auto integer = VarType::Integer;
  const auto long_ = VarType::Long;
  const auto text = VarType::String;
  return clientkit::Dispatch(
      {
          {1, "StartNotify", MemberKind::Method, {}, long_, [this](Args) { return Variant::long_(StartNotify()); }},
          {2,
           "StopNotify",
           MemberKind::Method,
           {{"cookie", long_}},
           VarType::Empty,
           clientkit::noResult([this](Args a) { StopNotify(a[0].toLong()); })},
          {3, "SetDrive", MemberKind::Method, {{"drive", text}}, VarType::Empty, clientkit::noResult([this](Args a) {
             SetDrive(a[0].toText());
           })},
          {6, "Resume", MemberKind::Method, {{"cookie", long_}}, VarType::Empty, clientkit::noResult([this](Args a) {
             Resume(a[0].toLong());
           })},
          {7,
           "ArmUpload",
           MemberKind::Method,
           {{"board", long_}, {"names", text}, {"seconds", long_}},
           VarType::Empty,
           clientkit::noResult([this](Args a) { ArmUpload(a[0].toLong(), a[1].toText(), a[2].toLong()); })},
      },
      {
          {1, "TransferStatus", {{"address", long_}, {"transfer", integer}, {"status", integer}, {"text", text}}},
          {2,
           "TransferProgress",
           {{"address", long_}, {"transfer", integer}, {"bytes", long_}, {"blocks", long_}, {"unused", long_}}},
          {3, "TransferStarted", {{"address", long_}, {"transfer", integer}, {"path", text}, {"size", long_}}},
      });
}

}  // namespace suite::controls
