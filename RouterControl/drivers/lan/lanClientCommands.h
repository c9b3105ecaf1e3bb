#pragma once
// The shell commands the LAN router clients share. Each runs on the client `Client` finds
// (a function that says so when there is none) and answers -1 without a client, except the
// trace switches, which always answer 0.
#include <cstdint>

#include "RouterControl/drivers/driverCommands.h"

namespace rc::lanclient {

using drivercommands::SetTrace;
using drivercommands::Show;

template <auto Client>
int WatchListShow() {
  auto* t = Client();
  return t ? t->WatchListShow() : -1;
}

template <auto Client>
int AddTake(int level, int physical, int input, int output) {
  auto* t = Client();
  if (t == nullptr)
    return -1;
  return t->AddTake({static_cast<std::uint16_t>(level), static_cast<std::uint16_t>(physical),
                     static_cast<std::uint16_t>(input), static_cast<std::uint16_t>(output)});
}

template <auto Client>
int SendTakes() {
  auto* t = Client();
  return t ? t->SendTakes() : -1;
}

template <auto Client>
int AddOutput(int level, int output) {
  auto* t = Client();
  return t ? t->AddOutput({static_cast<std::uint16_t>(level), static_cast<std::uint16_t>(output)}) : -1;
}

template <auto Client>
int SendPoll() {
  auto* t = Client();
  return t ? t->SendPoll() : -1;
}

}  // namespace rc::lanclient
