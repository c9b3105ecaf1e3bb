// A selection of a 20 MB compiled set for 64 boards: the check and the complete file, 64 board
// list files (each board's own 300 KB list through the master-control family), the active
// set's files and settings and the board table; against the same bytes read and written by a
// plain loop that computes the same CRC-16, in the same run.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "formats/crc16.h"
#include "formats/listContainer.h"
#include "platform/registry/SettingsStore.h"
#include "suite/servers/CommandDeckServer/activation/SetActivation.h"

namespace {

namespace fs = std::filesystem;
using namespace suite::commanddeck;

constexpr int kBoards = 64;
constexpr std::size_t kBoardList = 320 * 1024;

std::vector<std::uint8_t> Padded(const std::string& text, std::size_t width) {
  std::string s = text.substr(0, width);
  s.resize(width, ' ');
  return std::vector<std::uint8_t>(s.begin(), s.end());
}

void Append(std::vector<std::uint8_t>& to, const std::vector<std::uint8_t>& bytes) {
  to.insert(to.end(), bytes.begin(), bytes.end());
}

std::string ListName(int board) {
  char name[16];
  std::snprintf(name, sizeof name, "BRD%03d", board);
  return name;
}

// The compiled set: 64 master-control boards ("K"), each named by one system whose main list
// is the board's own.
std::vector<std::uint8_t> CompiledSet() {
  std::vector<formats::ContainerList> lists;
  std::vector<std::uint8_t> networkd, desc, syst;
  for (int b = 0; b < kBoards; ++b) {
    Append(networkd, {0, 0});
    Append(networkd, Padded("MC" + std::to_string(b), 8));
    Append(networkd, {2, 0, 0, 0, 0, static_cast<std::uint8_t>(b)});
    Append(networkd, {'K', ' '});
    std::vector<std::uint8_t> d(46, 0xFF);
    d[8] = 0;
    d[9] = static_cast<std::uint8_t>(b);
    Append(desc, d);
    Append(syst, {0, static_cast<std::uint8_t>(b)});
    Append(syst, Padded("", 24));
    Append(syst, Padded(ListName(b), 8));
    Append(syst, Padded("UNDEF", 16));
  }
  lists.push_back({"networkd", networkd});
  lists.push_back({"mcs_desc", desc});
  lists.push_back({"mcs_syst", syst});
  lists.push_back({"password", std::vector<std::uint8_t>(24, 'p')});
  for (int b = 0; b < kBoards; ++b) {
    std::vector<std::uint8_t> body(kBoardList);
    for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<std::uint8_t>(i * 7 + b);
    lists.push_back({ListName(b), std::move(body)});
  }
  return formats::encodeContainer(lists, true);
}

struct Installation {
  fs::path root;
  std::unique_ptr<platform::registry::SettingsStore> store;
  std::vector<std::uint8_t> set = CompiledSet();

  Installation() {
    std::string pattern = (fs::temp_directory_path() / "bench-commanddeck-XXXXXX").string();
    root = ::mkdtemp(pattern.data());
    ::setenv("CORVANE_ROOT", root.c_str(), 1);
    for (const char* folder : {"Comp", "active", "BIN", "Config/common", "plain"})
      fs::create_directories(root / folder);
    std::ofstream(root / "Config/common/brdlists", std::ios::binary) << "networkd    1 K\r\npassword    0 K\r\n";
    std::ofstream(root / "Config/common/protomap", std::ios::binary) << "# none\r\n";
    std::ofstream(root / "Comp/BIG.cfg", std::ios::binary).write(reinterpret_cast<const char*>(set.data()), set.size());
    store = std::make_unique<platform::registry::SettingsStore>(root);
    const std::string product = kProductKey;
    using platform::registry::Hive;
    store->setText(Hive::LocalMachine, product + "\\Path", "Root", root.string());
    store->setText(Hive::LocalMachine, product + "\\Network", "Base IP Address", "10.0.0.1");
    store->setNumber(Hive::LocalMachine, product + "\\Network", "Communication Port", 7936);
    store->setNumber(Hive::LocalMachine, product + "\\Network", "Reboot Port", 7680);
  }
  ~Installation() {
    store.reset();
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

Installation& TheInstallation() {
  static Installation installation;
  return installation;
}

void BM_SelectSet(benchmark::State& state) {
  Installation& in = TheInstallation();
  BoardTable boards;
  SetActivation activation(SetActivation::Environment{
      *in.store, ReadInstallationSettings(*in.store), ActivationPaths::OfInstallation(), boards, {}, {}});
  for (auto _ : state) activation.Select("BIG");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(in.set.size()));
  state.counters["boards"] = static_cast<double>(boards.Entries().size());
}

// The same bytes plainly: the set read and written whole as the complete file, each board's
// list written to a file of its own, every byte through the CRC-16.
void BM_PlainCopy(benchmark::State& state) {
  Installation& in = TheInstallation();
  const fs::path plain = in.root / "plain";
  std::vector<char> buffer(8192);
  for (auto _ : state) {
    std::uint16_t crc = formats::kCrc16Start;
    {
      std::ifstream from(in.root / "Comp/BIG.cfg", std::ios::binary);
      std::ofstream to(plain / "complete.cfg", std::ios::binary);
      while (from.read(buffer.data(), buffer.size()) || from.gcount() > 0) {
        crc = formats::crc16Update(crc, buffer.data(), static_cast<std::size_t>(from.gcount()));
        to.write(buffer.data(), from.gcount());
      }
    }
    std::ifstream from(plain / "complete.cfg", std::ios::binary);
    from.seekg(6);
    for (int b = 0; b < kBoards; ++b) {
      std::ofstream to(plain / (ListName(b) + ".cfg"), std::ios::binary);
      std::size_t left = kBoardList + formats::kListHeaderSize;
      std::uint16_t fileCrc = formats::kCrc16Start;
      while (left > 0 && from.read(buffer.data(), std::min(left, buffer.size()))) {
        fileCrc = formats::crc16Update(fileCrc, buffer.data(), static_cast<std::size_t>(from.gcount()));
        to.write(buffer.data(), from.gcount());
        left -= static_cast<std::size_t>(from.gcount());
      }
      crc ^= fileCrc;
    }
    benchmark::DoNotOptimize(crc);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(in.set.size()));
}

}  // namespace

BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectSet)->Unit(benchmark::kMillisecond);
