#include "RouterControl/protocols/modular/modularFrame.h"

#include <cstdio>

#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/images/networkDescriptionImage.h"
#include "RouterControl/config/net/lanPorts.h"
#include "RouterControl/host/shell.h"

namespace rc {

std::int32_t modularReplyTicks = 60;

namespace {
ModularFrame* thisInstance = nullptr;
std::int32_t mdDebug = 0;
}  // namespace

ModularFrame& ModularFrame::Instance() {
  if (thisInstance == nullptr) thisInstance = new ModularFrame();
  return *thisInstance;
}

void ModularFrame::Reset() {
  delete thisInstance;
  thisInstance = nullptr;
}

void ModularFrame::CreateTcpPort(std::uint16_t board, int frame) {
  char address[18] = {};
  const auto* network = BoardConfig::Instance().GetNetworkDescriptionImage();
  if (network == nullptr || network->GetBoardIpAddress(board, address) != 0) return;
  CreateTcpPort(address, frame);
}

void ModularFrame::CreateTcpPort(const char* address, int frame) {
  if (frame < 0 || frame >= kFrames || ports_[frame]) return;
  ports_[frame] = std::make_unique<TcpPort>(address);
  ports_[frame]->SetConnectTimeout(true);
  if (ports_[frame]->Connect(static_cast<short>(modularFramePort)) != 0) {
    rtos::shellPrintf("\nUnable to connect to address %s\n", address);
  }
}

bool ModularFrame::HasPort(int frame) const { return frame >= 0 && frame < kFrames && ports_[frame]; }

void ModularFrame::SendMessage(std::string_view text, int frame) {
  std::lock_guard lock(mutex_);
  if (!HasPort(frame)) {
    if (mdDebug) rtos::shellPrintf("\n Undefined Frame");
    return;
  }
  TcpPort& port = *ports_[frame];
  if (port.SendMessage(text.data(), static_cast<int>(text.size())) != 0) {
    // The message is lost; the connection is made again for the next one.
    if (port.Connect(static_cast<short>(modularFramePort)) != 0 && mdDebug) rtos::shellPrintf("\nCan't connect");
  }
}

int ModularFrame::ReceiveMessage(std::string& reply, int frame) {
  reply.clear();
  if (!HasPort(frame)) return -1;
  // One byte more than a reply may hold tells an over-long reply from a full one.
  char buffer[modular::kMaxReply + 1];
  int length = 0;
  if (ports_[frame]->ReceiveMessage(buffer, length, modularReplyTicks) != 0 || length <= 0) return -1;
  reply.assign(buffer, static_cast<std::size_t>(length));
  return 0;
}

int ModularFrame::Exchange(std::string_view text, int frame, std::string& reply) {
  SendMessage(text, frame);
  return ReceiveMessage(reply, frame);
}

int ModularFrame::Request(std::string_view text, int frame, int parm, int mod, int instance,
                          modular::Reply& reply) {
  std::string raw;
  if (Exchange(text, frame, raw) != 0) return -1;
  reply = modular::ReadReply(raw);
  const std::size_t end = raw.find_last_not_of(" \t\r\n");
  const bool complete = end != std::string::npos && raw[end] == '>';
  if (raw.size() > modular::kMaxReply || !complete || !reply.hasParm || !reply.hasMod || !reply.hasInstance ||
      reply.parm != parm || reply.mod != mod || reply.instance != instance) {
    ++droppedReplies_;
    if (mdDebug) rtos::shellPrintf("\nModular frame %d: reply dropped", frame);
    return -1;
  }
  return 0;
}

void ModularFrame::Show(int frame) const {
  rtos::shellPrintf("\n--------------------------Modular Frame Show");
  for (int f = 0; f < kFrames; ++f) {
    if ((frame == -1 || frame == f) && ports_[f]) ports_[f]->Show();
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
  shell.addVariable("mdDebug", &mdDebug);
}

}  // namespace rc
