#include "RouterControl/protocols/modular/modularFrame.h"

#include <cstdio>
#include <utility>

#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/images/network/networkDescriptionImage.h"
#include "RouterControl/config/net/lanPorts.h"
#include "RouterControl/host/shell/shell.h"
#include "RouterControl/protocols/modular/modularDevice.h"
#include "RouterControl/protocols/modular/osdUMD.h"

namespace rc {

std::int32_t modularReplyTicks = 60;

namespace {
ModularFrame* thisInstance = nullptr;
std::int32_t mdDebug = 0;
}  // namespace

ModularFrame& ModularFrame::Instance() {
  if (thisInstance == nullptr)
    thisInstance = new ModularFrame();
  return *thisInstance;
}

void ModularFrame::Reset() {
  delete thisInstance;
  thisInstance = nullptr;
}

void ModularFrame::CreateTcpPort(std::uint16_t board, int frame) {
  char address[18] = {};
  const auto* network = BoardConfig::Instance().GetNetworkDescriptionImage();
  if (network == nullptr || network->GetBoardIpAddress(board, address) != 0)
    return;
  CreateTcpPort(address, frame);
}

void ModularFrame::CreateTcpPort(const char* address, int frame) {
  if (frame < 0 || frame >= kFrames || address == nullptr)
    return;
  std::lock_guard exchange(exchange_);
  std::lock_guard lock(mutex_);
  if (ports_[frame])
    return;
  ports_[frame] = std::make_unique<TcpPort>(address);
  ports_[frame]->SetConnectTimeout(true);
  address_[frame] = address;
  pending_[frame] = true;
}

void ModularFrame::ConnectPending() {
  // While a frame is pending no other task touches its port, so the connect (up to a second
  // for an unreachable frame) holds no lock that a sender waits for.
  for (int frame = 0; frame < kFrames; ++frame) {
    {
      std::lock_guard lock(mutex_);
      if (!ports_[frame] || !pending_[frame])
        continue;
    }
    const bool connected = ports_[frame]->Connect(static_cast<short>(modularFramePort)) == 0;
    std::lock_guard lock(mutex_);
    if (connected) {
      pending_[frame] = false;
    } else if (!std::exchange(reported_[frame], true)) {
      rtos::shellPrintf("\nUnable to connect to address %s\n", address_[frame].c_str());
    }
  }
}

bool ModularFrame::HasPort(int frame) const {
  return frame >= 0 && frame < kFrames && ports_[frame];
}

void ModularFrame::SendMessage(std::string_view text, int frame) {
  std::lock_guard exchange(exchange_);
  Drain(frame);
  Send(text, frame);
}

void ModularFrame::Drain(int frame) {
  if (!HasPort(frame))
    return;
  {
    std::lock_guard lock(mutex_);
    if (pending_[frame])
      return;
  }
  char buffer[modular::kMaxReply + 1];
  // Bounded: a frame that streams without end cannot hold the sender here.
  for (int reads = 0; reads < 64; ++reads) {
    int length = 0;
    if (ports_[frame]->ReceiveMessage(buffer, length, 0) != 0 || length <= 0)
      return;
  }
}

void ModularFrame::Send(std::string_view text, int frame) {
  std::lock_guard lock(mutex_);
  if (!HasPort(frame)) {
    if (mdDebug)
      rtos::shellPrintf("\n Undefined Frame");
    return;
  }
  if (pending_[frame]) {
    if (mdDebug)
      rtos::shellPrintf("\nCan't connect");
    return;
  }
  if (ports_[frame]->SendMessage(text.data(), static_cast<int>(text.size())) != 0) {
    // The message is lost; tModTask connects the frame again.
    pending_[frame] = true;
    reported_[frame] = false;
  }
}

int ModularFrame::ReceiveMessage(std::string& reply, int frame) {
  reply.clear();
  if (!HasPort(frame))
    return -1;
  {
    std::lock_guard lock(mutex_);
    if (pending_[frame])
      return -1;
  }
  // One byte more than a reply may hold tells an over-long reply from a full one.
  char buffer[modular::kMaxReply + 1];
  int length = 0;
  if (ports_[frame]->ReceiveMessage(buffer, length, modularReplyTicks) != 0 || length <= 0)
    return -1;
  reply.assign(buffer, static_cast<std::size_t>(length));
  return 0;
}

int ModularFrame::Exchange(std::string_view text, int frame, std::string& reply) {
  std::lock_guard exchange(exchange_);
  Drain(frame);
  Send(text, frame);
  return ReceiveMessage(reply, frame);
}

int ModularFrame::Request(std::string_view text, int frame, int parm, int mod, int instance, modular::Reply& reply,
                          std::string* rawText) {
  std::string raw;
  const int read = Exchange(text, frame, raw);
  if (rawText != nullptr)
    *rawText = raw.substr(0, modular::kMaxReply);
  if (read != 0)
    return -1;
  reply = modular::ReadReply(raw);
  if (!modular::Answers(raw, reply, parm, mod, instance)) {
    ++droppedReplies_;
    if (mdDebug)
      rtos::shellPrintf("\nModular frame %d: reply dropped", frame);
    return -1;
  }
  return 0;
}

void ModularFrame::Show(int frame) const {
  rtos::shellPrintf("\n--------------------------Modular Frame Show");
  for (int f = 0; f < kFrames; ++f) {
    if ((frame == -1 || frame == f) && ports_[f])
      ports_[f]->Show();
  }
  rtos::shellPrintf("\n");
}

int mdFrameShow(int frame) {
  ModularFrame::Instance().Show(frame);
  return 0;
}

void modularCommandsAdd() {
  rtos::Shell& shell = rtos::Shell::instance();
  shell.addFunction("mdFrameShow", "mdFrameShow frame: the modular frame's connection (-1 all)", &mdFrameShow);
  shell.addVariable("modularReplyTicks", &modularReplyTicks);
  shell.addVariable("modularPort", &modularFramePort);
  shell.addVariable("mdDebug", &mdDebug);
  modularDeviceCommandsAdd();
  osdCommandsAdd();
}

}  // namespace rc
