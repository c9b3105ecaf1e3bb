#include "suite/servers/CommandDeckServer/activation/test/ActivationFixture.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <iterator>

#include "formats/bigEndian.h"
#include "formats/crc16.h"
#include "platform/registry/RegFile.h"

namespace suite::commanddeck::test {

namespace fs = std::filesystem;
using platform::registry::Hive;

std::vector<std::uint8_t> Board(const std::string& name, char type, std::array<std::uint8_t, 6> ethernet,
                                bool redundant, std::uint16_t word) {
  std::vector<std::uint8_t> e = U16(word);
  const auto padded = Padded(name, 8);
  e.insert(e.end(), padded.begin(), padded.end());
  e.insert(e.end(), ethernet.begin(), ethernet.end());
  e.push_back(static_cast<std::uint8_t>(type));
  e.push_back(redundant ? 'R' : ' ');
  return e;
}

std::vector<std::uint8_t> Concat(const std::vector<std::vector<std::uint8_t>>& parts) {
  std::vector<std::uint8_t> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

std::vector<std::uint8_t> Bytes(const std::string& text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

std::vector<std::uint8_t> U16(std::uint16_t v) {
  return {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
}

std::vector<std::uint8_t> Padded(const std::string& text, std::size_t width, char pad) {
  std::string s = text.substr(0, width);
  s.resize(width, pad);
  return Bytes(s);
}

std::vector<std::uint8_t> CompiledSet(const std::vector<formats::ContainerList>& lists) {
  return formats::encodeContainer(lists, true);
}

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

void WriteFile(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
  WriteFile(file, std::string(bytes.begin(), bytes.end()));
}

std::vector<formats::ContainerList> ListsOf(const std::vector<std::uint8_t>& file, bool* padsAreFF) {
  std::vector<formats::ContainerList> lists;
  if (padsAreFF)
    *padsAreFF = true;
  std::size_t at = 0;
  while (at + formats::kListHeaderSize <= file.size()) {
    const auto header = formats::decodeListHeader(std::span<const std::uint8_t, 18>(file.data() + at, 18));
    at += formats::kListHeaderSize;
    if (header.isEndMarker())
      break;
    if (at + header.length > file.size())
      break;
    lists.push_back({header.name, std::vector<std::uint8_t>(file.begin() + at, file.begin() + at + header.length)});
    at += header.length;
    if (header.length % 2) {
      if (padsAreFF && (at >= file.size() || file[at] != 0xFF))
        *padsAreFF = false;
      ++at;
    }
  }
  return lists;
}

std::vector<std::string> NamesOf(const std::vector<formats::ContainerList>& lists) {
  std::vector<std::string> names;
  for (const auto& l : lists) names.push_back(l.name);
  return names;
}

Installation::Installation(const fs::path& kept) : remove_(kept.empty()) {
  if (kept.empty()) {
    std::string pattern = (fs::temp_directory_path() / "activation-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
  } else {
    root_ = fs::absolute(kept);
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  ::setenv("CORVANE_ROOT", root_.c_str(), 1);
  for (const char* folder : {"Comp", "active", "BIN", "Config/common"}) fs::create_directories(root_ / folder);
  WriteFile(Common() / "brdlists", std::string(kBoardLists));
  WriteFile(Common() / "protomap", std::string(kProtocolMap));
  store_ = std::make_unique<platform::registry::SettingsStore>(root_);
  const std::string product = kProductKey;
  store_->setText(Hive::LocalMachine, product + "\\Path", "Root", root_.string());
  store_->setText(Hive::LocalMachine, product + "\\Network", "Base IP Address", "10.0.0.10");
  store_->setNumber(Hive::LocalMachine, product + "\\Network", "Communication Port", 7936);
  store_->setNumber(Hive::LocalMachine, product + "\\Network", "Reboot Port", 7680);
}

Installation::~Installation() {
  store_.reset();
  if (remove_) {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
}

void Installation::AddSet(const std::string& name, const std::vector<std::uint8_t>& image) const {
  WriteFile(root_ / "Comp" / (name + ".cfg"), image);
}

SetActivation Installation::Activation(std::function<void()> bootp) {
  return SetActivation(SetActivation::Environment{*store_, ReadInstallationSettings(*store_),
                                                  ActivationPaths::OfInstallation(), boards_, std::move(bootp),
                                                  [this](const std::string& w) { warnings.push_back(w); }});
}

std::string Installation::FileList() const {
  std::string list;
  const auto add = [&](const fs::path& folder, const std::string& prefix) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.is_regular_file())
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    for (const auto& name : names) {
      // The root named inside a file counts as "<root>", so that the list is the same for every root.
      std::string bytes = ReadFile(folder / name);
      for (std::size_t at; (at = bytes.find(root_.string())) != std::string::npos;)
        bytes.replace(at, root_.string().size(), "<root>");
      char crc[8];
      std::snprintf(crc, sizeof crc, "%04X", formats::crc16Update(formats::kCrc16Start, bytes.data(), bytes.size()));
      list += prefix + name + " " + crc + "\n";
    }
  };
  add(Active(), "");
  if (fs::is_directory(Active() / "BACKUP"))
    add(Active() / "BACKUP", "BACKUP/");
  return list;
}

std::string Installation::Settings() const {
  std::string text = platform::registry::RegFile::exportKey(*store_, Hive::LocalMachine, kProductKey);
  const std::string root = root_.string();
  for (std::size_t at; (at = text.find(root)) != std::string::npos;) text.replace(at, root.size(), "<root>");
  return text;
}

}  // namespace suite::commanddeck::test
