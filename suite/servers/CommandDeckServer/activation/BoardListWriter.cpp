#include "suite/servers/CommandDeckServer/activation/BoardListWriter.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <iterator>

#include "formats/bigEndian.h"
#include "formats/crc16.h"
#include "formats/listContainer.h"
#include "platform/sys/NameLookup.h"
#include "suite/lib/failure/Check.h"

namespace suite::commanddeck {

namespace fs = std::filesystem;
using common::FailureText;

namespace {

constexpr std::size_t kCopyPiece = 1024;

std::uint16_t U16(std::span<const std::uint8_t> e, std::size_t at) {
  return formats::readBigEndian16(e.data() + at);
}

// A fixed-width name field, ended early by a NUL.
std::string Field(std::span<const std::uint8_t> e, std::size_t at, std::size_t width) {
  std::string text(reinterpret_cast<const char*>(e.data() + at), width);
  return text.substr(0, text.find('\0'));
}

std::string Trim(std::string s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos)
    return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

std::string UpToSpace(const std::string& s) {
  return s.substr(0, s.find(' '));
}

bool Blank(const std::string& s) {
  return s.find_first_not_of(std::string(" \0", 2)) == std::string::npos;
}

std::string Hex4(unsigned value, const char* suffix) {
  char text[32];
  std::snprintf(text, sizeof text, "%04X%s", value & 0xFFFF, suffix);
  return text;
}

std::string ReadText(const fs::path& file, const char* failure) {
  std::ifstream in(file, std::ios::binary);
  if (!in)
    throw FailureText(failure);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The panel types that need no input set.
bool NeedsNoInputSet(std::uint8_t high, std::uint8_t low) {
  static constexpr std::array<std::array<std::uint8_t, 2>, 7> kTypes{
      {{0x38, 0x09}, {0x38, 0x30}, {0x38, 0x32}, {0x38, 0x10}, {0x38, 0x64}, {0x38, 0x11}, {0xEE, 0xE7}}};
  return std::any_of(kTypes.begin(), kTypes.end(), [&](const auto& t) { return t[0] == high && t[1] == low; });
}

}  // namespace

struct BoardListWriter::Board {
  std::size_t number;
  std::size_t twin;
  char type;
  bool Has(std::uint16_t boardNumber) const { return boardNumber == number || boardNumber == twin; }
};

BoardListWriter::BoardListWriter(CompositeSet& set, fs::path activeFolder, fs::path commonConfig, Warning warning)
    : set_(set), active_(std::move(activeFolder)), common_(std::move(commonConfig)), warning_(std::move(warning)) {}

BoardListWriter::~BoardListWriter() = default;

void BoardListWriter::LoadProtocolMap() {
  protocolMap_.clear();
  const auto text =
      ReadText(platform::sys::resolveIgnoringCase(common_, "protomap"), "Could not open the PROTOMAP file");
  protocolMap_ = ParseProtocolMap(text, warning_);
}

const ProtocolMapEntry* BoardListWriter::MapEntry(std::uint8_t code, char type) const {
  const auto found = std::find_if(protocolMap_.begin(), protocolMap_.end(),
                                  [&](const ProtocolMapEntry& e) { return e.code == code && e.type == type; });
  return found == protocolMap_.end() ? nullptr : &*found;
}

void BoardListWriter::Put(const void* data, std::size_t size, const std::string& failure) {
  if (std::fwrite(data, 1, size, out_.get()) != size)
    throw FailureText(failure);
  crc_ = formats::crc16Update(crc_, data, size);
  length_ += size;
}

bool BoardListWriter::CopyList(std::string_view name, bool required, std::string_view alias) {
  std::string normal(name.substr(0, 12));
  if (normal.substr(0, normal.find('.')).size() > 8)
    normal.resize(8);
  normal = Trim(normal);
  const std::int64_t length = set_.CompositeFind(normal, required);
  if (length < 0)
    return false;
  const std::string written = alias.empty() ? normal : std::string(alias);
  if (std::any_of(written_.begin(), written_.end(),
                  [&](const std::string& n) { return platform::sys::equalsIgnoringCase(n, written); }))
    return true;
  Put(formats::encodeListHeader(written, static_cast<std::uint32_t>(length)).data(), formats::kListHeaderSize,
      "Error writing LIST_DEF for list " + normal);
  const std::string writeFailure = "Error writing list file " + normal + " in CommandDeckComponent::CopyList";
  std::array<std::uint8_t, kCopyPiece> buffer{};
  std::uint64_t remaining = static_cast<std::uint64_t>(length);
  while (remaining > 0) {
    const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(remaining, kCopyPiece));
    if (set_.Read(buffer.data(), piece) != piece)
      throw FailureText("Unexpected EOF copying list " + normal + " in CommandDeckComponent::CopyList");
    Put(buffer.data(), piece, writeFailure);
    remaining -= piece;
  }
  if (length % 2 != 0) {
    const std::uint8_t pad = 0xFF;
    Put(&pad, 1, writeFailure);
  }
  written_.push_back(written);
  return true;
}

BoardListFile BoardListWriter::Write(std::size_t index) {
  const ListInMemory& networkd = set_.NetworkDescription();
  const auto element = networkd.element(index);
  Board board{index, index, static_cast<char>(element[16])};
  for (std::size_t i = 0; i < networkd.count(); ++i) {
    const auto other = networkd.element(i);
    if (other[1] & 0x80)
      break;
    if (i != index && std::equal(other.begin() + 2, other.begin() + 10, element.begin() + 2)) {
      board.twin = i;
      break;
    }
  }

  char name[16];
  std::snprintf(name, sizeof name, "%02X%02X%02X.cfg", element[13], element[14], element[15]);
  BoardListFile file;
  file.path = active_ / name;
  written_.clear();
  out_.reset(std::fopen(file.path.c_str(), "wb"));
  if (!out_)
    throw FailureText("Could not open output list " + file.path.string());
  crc_ = formats::kCrc16Start;
  length_ = 0;

  CopyList("IP", true);
  CopyList("COMMPORT", true);
  TypeLists(board);
  const auto is = [&](std::string_view letters) { return letters.find(board.type) != std::string_view::npos; };
  if (is("V"))
    CopyList("v25_kpd_", true);
  if (is("P")) {
    CopyList("v25_dxc2", true);
    CopyList("dxc_conv", true);
  }
  if (is("PQ"))
    PartyLines(board);
  if (is("QB"))
    Displays(board);
  if (is("M"))
    Remotes(board);
  if (is("SZQWBG")) {
    Protocols(board);
    if (!ControlPanels(board))
      throw FailureText("Could not copy control panel lists");
  }
  if (is("V") && !ControlPanels(board))
    throw FailureText("Could not copy control panel lists.");
  if (is("IJH")) {
    Protocols(board);
    MasterControl(board);
    if (!ControlPanels(board))
      throw FailureText("Could not copy control panel lists.");
  }
  if (is("KL"))
    MasterControl(board);

  Put(formats::encodeListEndMarker().data(), formats::kListHeaderSize, "Error writing list file " + file.path.string());
  const bool closed = std::fclose(out_.release()) == 0;
  if (!closed)
    throw FailureText("Error writing list file " + file.path.string());
  file.crc = crc_;
  file.blocks = static_cast<std::uint32_t>((length_ + 511) / 512);
  return file;
}

void BoardListWriter::TypeLists(const Board& board) {
  const auto text = ReadText(platform::sys::resolveIgnoringCase(common_, "brdlists"), "Could not open brdlists");
  for (const TypeList& list : ParseBoardLists(text, warning_)) {
    if (list.types.find(board.type) != std::string::npos)
      CopyList(list.name, list.required);
  }
}

void BoardListWriter::PartyLines(const Board& board) {
  const ListInMemory lines = set_.LoadTable("pl_desc0", 6, false);
  for (std::size_t i = 0; i < lines.count(); ++i) {
    const auto e = lines.element(i);
    if (!board.Has(U16(e, 0)))
      continue;
    CopyList("inp_conv", true);
    CopyList("lev_conv", true);
    CopyList("out_conv", true);
    if (e[2] == 2)
      CopyList("v25_expl", true);
    else if (e[2] == 3)
      CopyList("v25_supl", true);
  }
}

void BoardListWriter::Displays(const Board& board) {
  const ListInMemory displays = set_.LoadTable("vga_disp", 12, false);
  for (std::size_t i = 0; i < displays.count(); ++i) {
    const auto e = displays.element(i);
    if (!board.Has(U16(e, 0)))
      continue;
    CopyList("vga_disp", true);
    CopyList(Field(e, 2, 10), true);
    if (board.type == 'B')
      CopyList("vga_opts", false);
  }
}

void BoardListWriter::Remotes(const Board& board) {
  const ListInMemory switchers = set_.LoadTable("sw_descr", 38, false);
  const ListInMemory protocols = set_.LoadTable("mat_prot", 18, false);
  std::vector<std::uint8_t> matrices;
  for (std::size_t i = 0; i < switchers.count(); ++i) {
    const auto e = switchers.element(i);
    if (!board.Has(U16(e, 20)))
      continue;
    const std::uint8_t matrix = e[30];
    if (std::find(matrices.begin(), matrices.end(), matrix) != matrices.end())
      continue;
    matrices.push_back(matrix);
    for (std::size_t j = 0; j < protocols.count(); ++j) {
      const auto p = protocols.element(j);
      const std::string list = Field(p, 10, 8);
      if (p[9] == matrix && !list.empty() && list.front() != ' ')
        CopyList(list, true);
    }
  }
}

void BoardListWriter::Protocols(const Board& board) {
  const ListInMemory ports = set_.LoadTable("sb_portp", 4, false);
  const ListInMemory protocols = set_.LoadTable("protocol", 10, false);
  bool serialReplaced = false, protocolReplaced = false;
  std::vector<std::uint8_t> earlier;  // the codes of the board's earlier ports
  for (std::size_t i = 0; i < ports.count(); ++i) {
    const auto e = ports.element(i);
    if (!board.Has(U16(e, 0)))
      continue;
    const std::uint8_t code = e[3];
    if (code == 99)
      continue;
    std::uint8_t substitute = code;
    if (const auto* entry = MapEntry(code, board.type)) {
      serialReplaced = true;
      substitute = entry->substitute;
    }
    const auto seen = [&](std::uint8_t c) { return std::find(earlier.begin(), earlier.end(), c) != earlier.end(); };
    const bool repeated = seen(code) || seen(substitute);
    const bool dxcBefore = seen(4) || seen(16);
    earlier.push_back(code);
    if (repeated)
      continue;
    if ((code == 4 || code == 16) && !dxcBefore)
      CopyList("dxc_conv", true);
    for (std::size_t j = 0; j < protocols.count(); ++j) {
      const auto p = protocols.element(j);
      if (p[9] != code)
        continue;
      if (const auto* entry = MapEntry(code, board.type)) {
        CopyList(entry->list, true);
        protocolReplaced = true;
      } else {
        CopyList(Field(p, 0, 9), true);
      }
    }
  }
  if (serialReplaced)
    CopyList(Hex4(static_cast<unsigned>(board.number), "sbpt.cfg"), true, "sbprtnew");
  if (protocolReplaced)
    CopyList(Hex4(static_cast<unsigned>(board.number), "prot.cfg"), true, "protonew");
}

bool BoardListWriter::ControlPanels(const Board& board) {
  const ListInMemory panels = set_.LoadTable("cp_spec0", 72, false);
  const ListInMemory types = set_.LoadTable("cp_type.exp", 6, false);
  std::vector<std::size_t> mine;
  for (std::size_t i = 0; i < panels.count(); ++i) {
    if (board.Has(U16(panels.element(i), 10)))
      mine.push_back(i);
  }
  for (const std::size_t field : {24, 32, 40, 48, 56}) {
    std::vector<std::string> done;
    for (const std::size_t i : mine) {
      const auto e = panels.element(i);
      const std::string raw(reinterpret_cast<const char*>(e.data() + field), 8);
      if (Blank(raw) || std::find(done.begin(), done.end(), raw) != done.end())
        continue;
      done.push_back(raw);
      const std::string name = field == 24 ? Trim(Field(e, field, 8)) : UpToSpace(Field(e, field, 8));
      if (field == 24) {
        if (CopyList(name, false))
          continue;
        bool exempt = NeedsNoInputSet(e[18], e[19]);
        for (std::size_t t = 0; t < types.count() && !exempt; ++t) {
          const auto type = types.element(t);
          exempt = type[0] == e[18] && type[1] == e[19] && (type[2] != 0 || type[3] != 0);
        }
        if (!exempt) {
          if (warning_)
            warning_("Could not find input set " + name + ".");
          return false;
        }
      } else if (field == 32) {
        if (!CopyList(name, false) || !CopyList(name + ".lst", false))
          continue;
        const ListInMemory levels = set_.LoadTable(name + ".lst", 12, false);
        for (std::size_t l = 0; l < levels.count(); ++l) {
          std::string level = Field(levels.element(l), 0, 8);
          level = level.substr(0, level.find_last_not_of(' ') + 1);
          if (level.empty() || Blank(level))
            continue;
          CopyList(level, true);
          if (!CopyList(level + ".flg", false) && warning_)
            warning_("Could not find level set " + level + ".flg for an output set (old output set?)");
        }
      } else {
        CopyList(name, true);
        if (field == 40)
          CopyList(name + ".flg", false);
      }
    }
  }
  return true;
}

void BoardListWriter::MasterControl(const Board& board) {
  const ListInMemory systems = set_.LoadTable("mcs_desc", 46, false);
  const ListInMemory names = set_.LoadTable("mcs_syst", 50, false);
  const auto usable = [](const std::string& n) { return !Blank(n) && n.rfind("UND", 0) != 0; };
  for (std::size_t d = 0; d < systems.count(); ++d) {
    const auto desc = systems.element(d);
    if (!board.Has(U16(desc, 8)) && !board.Has(U16(desc, 10)) && !board.Has(U16(desc, 12)) && !board.Has(U16(desc, 14)))
      continue;
    for (std::size_t s = 0; s < names.count(); ++s) {
      const auto e = names.element(s);
      if (U16(e, 0) != d)
        continue;
      const std::string main = Field(e, 26, 8);
      if (usable(main)) {
        CopyList(main, true);
        CopyList(UpToSpace(main) + ".FIL", false);
        CopyList(UpToSpace(main) + ".DVE", false);
      }
      for (const std::size_t at : {34, 42}) {
        const std::string other = Field(e, at, 8);
        if (usable(other))
          CopyList(other, true);
      }
      if (board.type == 'I' || board.type == 'J' || board.type == 'H') {
        const std::string machine = Trim(Field(e, 18, 8));
        if (usable(machine))
          CopyList(machine + ".mch", true);
      }
    }
  }
}

}  // namespace suite::commanddeck
