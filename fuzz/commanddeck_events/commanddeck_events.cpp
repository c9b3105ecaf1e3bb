// What reaches CommandDeck's window from outside, as a stream of events: the boards' hellos,
// CRC and pending-reboot information, the transfers the file-transfer server reports (any
// address, identifier, path, size and count) and the control-center server's BOOTP texts.
// Whatever comes, the grids keep their board rows, a board's row is the same in all three
// grids, a percentage shown is 0 to 100, and a BOOTP text names a board only by 12
// hexadecimal digits.
#include <algorithm>
#include <cctype>
#include <cstdint>

#include "fuzz/byteReader.h"
#include "fuzz/fuzzCheck.h"
#include "platform/ui/services/HeadlessUi.h"
#include "suite/programs/CommandDeck/CommandDeckForm.h"
#include "suite/programs/CommandDeck/test/DeckFixture.h"

namespace {

using namespace suite::commanddeck;

const char* kAddresses[] = {"10.1.2.3", "10.1.2.9", "10.1.2.4", "10.9.9.9"};

bool PercentShown(const std::string& text) {
  if (text.empty() || text == " 100")
    return true;
  if (!std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }) ||
      text.size() > 3)
    return false;
  return std::stoi(text) <= 100;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static platform::ui::HeadlessUi ui;
  static platform::ui::ServicesScope scope(ui);
  testing::Facility facility;
  auto board = [](std::string name, std::string type, std::string ip, std::string mac) {
    testing::FixtureBoard b;
    b.name = std::move(name);
    b.type = std::move(type);
    b.ip = std::move(ip);
    b.ethernet = std::move(mac);
    b.appName = "RC.SYS";
    return b;
  };
  facility.boards = {board("RC1", "W", kAddresses[0], "00000A0A010B"),
                     board("PANEL", "f", kAddresses[1], "00000A0A0199"),
                     board("RC2", "B", kAddresses[2], "00000A0A010C")};
  facility.images = {{"RC.SYS", 0x1234}};
  testing::FixtureDeck deck(facility);
  CommandDeckForm form(deck);
  double clock = 0;
  form.SecondsSinceMidnight = [&clock] { return clock; };
  form.EndProgram = [] {};
  form.Load();
  fuzz::ByteReader in{data, size};
  while (in.More() && facility.status && facility.transfer && facility.center) {
    const auto b = static_cast<std::int16_t>(in.Number() % 5);
    const std::int32_t address = testing::Key(kAddresses[in.Next() % 4]);
    switch (in.Next() % 9) {
      case 0:
        facility.status->on.Hello(b, {static_cast<std::int16_t>(in.Number()), 0, in.Number() * 1000});
        break;
      case 1:
        facility.status->on.Crc(b, {static_cast<std::int16_t>(in.Number()), static_cast<std::int16_t>(in.Number())});
        break;
      case 2:
        facility.status->on.PendingReboot(
            b, {static_cast<std::int16_t>(in.Number() % 3 - 1), static_cast<std::int16_t>(in.Number() % 3 - 1)});
        break;
      case 3:
        facility.transfer->on.Started(address, static_cast<std::int16_t>(in.Next() % 4), in.Text(40), in.Number());
        break;
      case 4:
        facility.transfer->on.Progress(address, static_cast<std::int16_t>(in.Next() % 4), in.Number());
        break;
      case 5:
        facility.transfer->on.Status(address, static_cast<std::int16_t>(in.Next() % 7), in.Text(40));
        break;
      case 6: {
        std::string text = in.Text(60);
        if (in.Next() & 1)
          text = "Bootp reply sent to " + text;
        if (auto a = BootpReplyAddress(text))
          fuzz::Require(
              a->size() == 12 && std::all_of(a->begin(), a->end(),
                                             [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }),
              "a BOOTP reply names 12 hexadecimal digits");
        facility.center->on.Info(text);
        break;
      }
      case 7:
        clock = in.Next() * 400.0;  // the time of day moves, also past midnight
        break;
      case 8:
        facility.status->on.Hello(b, {0x1000, 0, static_cast<std::int32_t>(in.Next())});
        break;
    }
    ui.loop().processEvents();
  }
  for (auto* g : {&form.CardWatchGrid, &form.TFTPGrid, &form.BoardInfoGrid}) {
    fuzz::Require(g->Rows() == 3, "the grids keep their board rows");
    fuzz::Require(g->TextMatrix(1, 0) == "RC1" && g->TextMatrix(2, 0) == "RC2", "a row stays its board's");
  }
  for (int row = 1; row <= 2; ++row)
    fuzz::Require(PercentShown(form.TFTPGrid.TextMatrix(row, 3)), "a percentage shown is 0 to 100");
  return 0;
}
