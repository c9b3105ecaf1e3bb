#pragma once
// Emulated serial-processor cards: the card side of the dual-port memory link, reached
// only through each card's window and registers. A card held in reset does nothing; once
// released with a loader in its window it gives the loader's sign of life on the control
// channel and answers control commands 1 to 12 with their status codes, keeping a store
// of the files downloaded to it (kept across resets, as a card's flash). A started
// application says "Ready." on the information channel, answers information requests,
// and keeps its time, configuration and port metrics.
//
// The cards come from the board file DIR/serial-cards, one line a card: the slot (0 to
// 2), then each port's role in port order (missing ports are unused):
//
//   0 router router:unconfirmed:3 unused
//
// A router port is "router[:confirmed|unconfirmed|protected|never[:fields]]": how and
// after how many video fields (2 unless given) it answers a take. Once the port is open,
// each take (data-channel message 0x10) gets a 0x40 reply with the take's input, output
// and level and the status word 0, 0x80 (not confirmed) or 0x04 (protected); "never"
// does not answer. A "pty" port is a panel line on a pseudo-terminal that the emulator
// opens at start and links at DIR/port<n> (n the system port, card number x 8 + port):
// once the port is open, each frame a panel writes there (escpLine.h) reaches the host as a
// data-channel message of type 0x30 (ES control panel) with the port's system number, the
// panel's address - 1 as its device byte and the acknowledge byte 1; a message of type 0x30
// the host sends to the port carries a panel's reply already framed and goes to the line as
// it is, one of type 0x10 goes as reply frames of its body. The line is
// read through the host's readable wait, so a panel is served in virtual time too. '#'
// starts a comment.
//
// The emulator runs as a host task woken by the cards' host interrupts and reset lines,
// never a thread of its own, so virtual time waits for its answers.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace bsp {

struct EmulatedPort {
  enum class Role { Unused, Router, Pty } role = Role::Unused;
  enum class Reply { Confirmed, Unconfirmed, Protected, Never } reply = Reply::Confirmed;
  int fields = 2;
  int outputs = 16;  // a router's outputs per level, reported whole at a start-up request
};

struct EmulatedCard {
  int slot = 0;
  std::array<EmulatedPort, 8> ports{};
};

// The cards of a serial-cards text; nullopt with a message naming the line when a line
// is not understood or a slot repeats.
std::optional<std::vector<EmulatedCard>> serialCardsParse(const std::string& text, std::string* error);

// Inserts the cards of `file` and starts emulating them: 0 (no file: no card), -1 when
// the file cannot be read or is not understood (logged; no card).
int serialCardsStart(const std::filesystem::path& file);
// Inserts `cards` and starts emulating them; the pseudo-terminals of "pty" ports are linked
// in `linkDir` (none linked when it is empty).
void serialCardsStart(const std::vector<EmulatedCard>& cards, const std::filesystem::path& linkDir = {});
void serialCardsStop();
// Removes the links of the pseudo-terminals (DIR/port<n>) that still name this board's lines,
// and nothing else; for a process that ends without stopping the cards.
void serialCardsUnlink();

// A port as the host last opened it: the open request's settings and protocol name.
struct EmulatedPortLine {
  bool open = false;
  std::uint32_t baud = 0;
  std::uint8_t first = 0, second = 0;  // request bytes 117 and 116
  std::string protocol;
};

// Test and shell controls of the emulated cards, by slot.
class SerialCardEmulator {
 public:
  static SerialCardEmulator& Instance();

  // Status a card gives for a file it does not hold (1 file not found, or 9 busy).
  void SetMissingFileStatus(int slot, std::uint16_t status);
  // Whether a started application says "Ready." (true at start).
  void SetSendsReady(int slot, bool ready);
  // Commands of each number the card has answered since its insertion.
  int Commands(int slot, int command) const;
  bool HasFile(int slot, const std::string& name) const;
  void ForgetFiles(int slot);
  bool ApplicationRunning(int slot) const;
  bool PortOpen(int slot, int port) const;
  EmulatedPortLine PortLine(int slot, int port) const;
  // Every port open gets `status` (-1: answered as the card's files and ports say).
  void SetOpenStatus(int slot, int status);
  // The card's watchdog expires: its application stops and it raises reason 0x100.
  void Expire(int slot);
  // How a router port answers the takes that come from now on (a router switched to "never"
  // stops answering, as a router that was switched off); false for a port that is no router.
  bool SetRouterReply(int slot, int port, EmulatedPort::Reply reply);
  // The card queues an information message (id, type, bytes after the header as given).
  void SendInfo(int slot, std::uint32_t type, const std::string& text);
  // The card writes raw bytes into a read area (channel 0 control, 1 information, 2
  // data) with `count` in its count word, and interrupts with `reason`.
  void WriteRaw(int slot, int channel, const std::vector<std::uint8_t>& bytes, std::uint16_t count,
                std::uint16_t reason);
  // Information messages the host sent the card: {type, text}.
  std::vector<std::pair<std::uint32_t, std::string>> InfoReceived(int slot) const;
  // The pseudo-terminal (slave side) of a "pty" port; empty for another port.
  std::string PtyName(int slot, int port) const;
  // Frames refused on a "pty" port's line (bad checksum or address).
  std::uint32_t PtyBadFrames(int slot, int port) const;
  // Control requests the host sent the card, as written (for the fuzz corpus).
  std::vector<std::vector<std::uint8_t>> ControlResponses(int slot) const;
};

// Shell command: the watchdog of `card` (a slot) expires. 0, -1 for no emulated card.
int serialCardExpire(int card);
// Shell command: the router on port `port` (0-7) of `card` answers from now on confirmed (0),
// not confirmed (1), protected (2) or not at all (3). 0, -1 for no such router.
int serialCardRouterReply(int card, int port, int reply);

}  // namespace bsp
