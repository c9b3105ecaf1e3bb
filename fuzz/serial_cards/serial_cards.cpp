// The board file of the emulated serial cards (DIR/serial-cards) as the card emulator takes it
// in: one line a card, its slot and each port's role ("unused", "pty",
// "router[:confirmed|unconfirmed|protected|never[:fields]]").
// Checks: a text that is refused says which line; the cards of a text that reads have slots 0
// to 2, each once, and ports of known roles with 0 to 600 fields; the cards written back as such
// a text read as the same cards; a comment after every line changes nothing.
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "RouterControl/KX7000_BSP/serial/serialCardEmulator.h"
#include "fuzz/fuzzCheck.h"

// A namespace of its own: the corpus replays compile several harnesses as one source.
namespace serial_cards_fuzz {

using bsp::EmulatedCard;
using bsp::EmulatedPort;

std::string RoleText(const EmulatedPort& port) {
  switch (port.role) {
    case EmulatedPort::Role::Unused:
      return "unused";
    case EmulatedPort::Role::Pty:
      return "pty";
    case EmulatedPort::Role::Router:
      break;
  }
  static const char* const replies[] = {"confirmed", "unconfirmed", "protected", "never"};
  return std::string("router:") + replies[static_cast<int>(port.reply)] + ":" + std::to_string(port.fields);
}

std::string Written(const std::vector<EmulatedCard>& cards) {
  std::string text;
  for (const auto& card : cards) {
    text += std::to_string(card.slot);
    for (const auto& port : card.ports) text += " " + RoleText(port);
    text += "\n";
  }
  return text;
}

bool Same(const EmulatedPort& a, const EmulatedPort& b) {
  if (a.role != b.role)
    return false;
  return a.role != EmulatedPort::Role::Router || (a.reply == b.reply && a.fields == b.fields);
}

bool Same(const std::vector<EmulatedCard>& a, const std::vector<EmulatedCard>& b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].slot != b[i].slot)
      return false;
    for (std::size_t p = 0; p < a[i].ports.size(); ++p)
      if (!Same(a[i].ports[p], b[i].ports[p]))
        return false;
  }
  return true;
}

}  // namespace serial_cards_fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace serial_cards_fuzz;
  if (size > 1024)
    return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto cards = bsp::serialCardsParse(text, &error);
  if (!cards) {
    fuzz::Require(error.rfind("line ", 0) == 0, "a refusal names its line");
    return 0;
  }
  bool seen[3] = {};
  for (const auto& card : *cards) {
    fuzz::Require(card.slot >= 0 && card.slot <= 2, "a card's slot is 0 to 2");
    fuzz::Require(!seen[card.slot], "a slot holds one card");
    seen[card.slot] = true;
    for (const auto& port : card.ports)
      fuzz::Require(port.fields >= 0 && port.fields <= 600, "a router port answers after 0 to 600 fields");
  }
  std::string again;
  const auto reread = bsp::serialCardsParse(Written(*cards), &again);
  fuzz::Require(reread && Same(*reread, *cards), "the cards written back read as the same cards");

  // Every line with a comment after it: the same cards (a line's own '#' comment stays one).
  std::string commented;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) commented += line + " # a note: 9 router:never\n";
  const auto withComments = bsp::serialCardsParse(commented, &again);
  fuzz::Require(withComments && Same(*withComments, *cards), "a comment changes no card");
  return 0;
}
