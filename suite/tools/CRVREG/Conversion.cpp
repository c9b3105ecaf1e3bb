#include "suite/tools/CRVREG/Conversion.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <variant>

#include "platform/registry/IniFile.h"
#include "platform/sys/NameLookup.h"

namespace suite::crvreg {

using platform::registry::Hive;
using platform::registry::SettingsStore;

namespace {

// One value to write under the product key: its key, name and text or number.
struct Write {
  std::string key;
  std::string name;
  std::variant<std::string, std::uint32_t> value;
};

// A file refused: the report, and nothing is written.
struct Refused {
  std::string text;
};

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

std::vector<std::string> fields(std::string_view text) {
  std::vector<std::string> out;
  std::istringstream in{std::string(text)};
  for (std::string f; in >> f;) out.push_back(f);
  return out;
}

// The file's text; nothing when it cannot be read.
std::optional<std::string> readable(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec))
    return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in)
    return std::nullopt;
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The distinct names of a list, in order, ignoring case.
std::vector<std::string> distinct(const std::vector<std::string>& names) {
  std::vector<std::string> out;
  for (const auto& n : names)
    if (std::none_of(out.begin(), out.end(),
                     [&](const std::string& o) { return platform::sys::equalsIgnoringCase(o, n); }))
      out.push_back(n);
  return out;
}

// A key name from the file becomes a key of the store only as a plain name.
bool usableKeyName(const std::string& name) {
  return platform::sys::isPlainName(name) && name.find("..") == std::string::npos && name.size() <= 255;
}

// Replaces the keys `replaced` under the product key by `writes`, in one transaction.
// Reports the store's failure; then nothing was changed.
std::optional<Report> store(SettingsStore& settings, const std::vector<std::string>& replaced,
                            const std::vector<Write>& writes) {
  const std::string product = kProductKey;
  std::string step = "Could not create key \"" + product + "\"";
  try {
    SettingsStore::Transaction change(settings, Hive::LocalMachine);
    change.create(product);
    for (const auto& key : replaced) {
      step = "Could not delete key \"" + key + "\"";
      change.deleteTree(product + "\\" + key);
    }
    for (const auto& w : writes) {
      step = "Could not create key \"" + w.key + "\"";
      change.create(product + "\\" + w.key);
      step = "Could not create value \"" + w.name + "\"";
      if (const auto* text = std::get_if<std::string>(&w.value))
        change.setText(product + "\\" + w.key, w.name, *text);
      else
        change.setNumber(product + "\\" + w.key, w.name, std::get<std::uint32_t>(w.value));
    }
    step = "Could not store the changes of \"" + product + "\"";
    change.commit();
  } catch (const std::exception& e) {
    return Report{kErrorTitle, step + ": " + e.what()};
  }
  return std::nullopt;
}

// The writes of corvane.ini, or the reason it is refused; skipped keys are reported in
// `notes`.
std::variant<std::vector<Write>, Refused> installationWrites(const std::filesystem::path& ini,
                                                             std::vector<Report>& notes) {
  platform::registry::IniFile file(ini);
  std::vector<Write> writes;
  static const char* const kNetworkNames[] = {
      "base_ip_address", "communication_port", "reboot_port", "multicast_interface", "multicast_ttl", "router1",
      "router2"};
  static const char* const kNetworkValues[] = {
      "Base IP Address", "Communication Port", "Reboot Port", "Multicast Interface",
      "Multicast TTL",   "Router 1",           "Router 2"};
  for (const auto& section : distinct(file.sections())) {
    const std::string name = lower(trimmed(section));
    if (name != "path" && name != "network" && name != "code")
      continue;
    for (const auto& key : distinct(file.keys(section))) {
      const std::string value = file.getString(section, key, "");
      if (name == "path") {
        if (!platform::sys::equalsIgnoringCase(key, "ROOT"))
          continue;
        // An absolute folder stays; a relative one is taken from the file system's root.
        writes.push_back({"Path", "Root", value.starts_with('/') ? value : "/" + value});
      } else if (name == "network") {
        const auto* found = std::find_if(std::begin(kNetworkNames), std::end(kNetworkNames),
                                         [&](const char* n) { return platform::sys::equalsIgnoringCase(n, key); });
        if (found == std::end(kNetworkNames))
          continue;
        const auto index = static_cast<std::size_t>(found - std::begin(kNetworkNames));
        const char* valueName = kNetworkValues[index];
        switch (index) {
          case 0:
            writes.push_back({"Network", valueName, value});
            break;
          case 1:
          case 2:
            writes.push_back({"Network", valueName, Hexadecimal(value)});
            break;
          case 4:
            writes.push_back({"Network", valueName, Decimal(value)});
            break;
          default: {
            auto address = DottedAddress(value);
            if (!address)
              return Refused{"The value \"" + value + "\" of " + key + " in " + ini.string() +
                             " is not an IPv4 address: nothing was changed."};
            writes.push_back({"Network", valueName, *address});
          }
        }
      } else {
        if (!usableKeyName(key)) {
          notes.push_back({kNotFatalTitle, "The CODE key \"" + key + "\" is not a plain name: skipped."});
          continue;
        }
        const auto f = fields(value);
        if (f.size() < 3)
          return Refused{"Unhandled Exception: the CODE key " + key + " of " + ini.string() +
                         " has fewer than three fields: nothing was changed."};
        const std::string sub = "Code\\" + key;
        const std::uint32_t time = Hexadecimal(f[0]);
        writes.push_back({sub, "time", time});
        writes.push_back({sub, "readable time", CalendarText(time)});
        writes.push_back({sub, "size", Hexadecimal(f[1])});
        writes.push_back({sub, "crc", Hexadecimal(f[2])});
      }
    }
  }
  return writes;
}

std::variant<std::vector<Write>, Refused> activeWrites(const std::filesystem::path& ini, std::vector<Report>& notes) {
  const auto actset = platform::sys::resolveIgnoringCase(ini.parent_path(), "ACTSET");
  auto text = readable(actset);
  if (!text)
    return Refused{"Could not read " + actset.string() + ": nothing was changed."};
  auto setName = ActiveSetName(*text);
  if (!setName)
    return Refused{"The file " + actset.string() + " names no set file: nothing was changed."};
  std::vector<Write> writes{{"Active Set", "", *setName}};
  platform::registry::IniFile file(ini);
  bool boards = false;
  for (const auto& section : file.sections()) {
    if (!platform::sys::equalsIgnoringCase(trimmed(section), "CONFIG") || boards)
      continue;
    // Every CONFIG section reads as the first one, as the profile functions read it.
    boards = true;
    for (const auto& key : distinct(file.keys(section))) {
      if (!usableKeyName(key)) {
        notes.push_back({kNotFatalTitle, "The board key \"" + key + "\" is not a plain name: skipped."});
        continue;
      }
      const auto f = fields(file.getString(section, key, ""));
      if (f.size() < 7)
        return Refused{"The board " + key + " of " + ini.string() +
                       " has fewer than seven fields: nothing was changed."};
      const std::string sub = "Active Set\\Boards\\" + key;
      writes.push_back({sub, "Address", f[0]});
      writes.push_back({sub, "Path", f[1]});
      writes.push_back({sub, "CRC", Hexadecimal(f[2])});
      writes.push_back({sub, "Size", Hexadecimal(f[3])});
      writes.push_back({sub, "Name", f[4]});
      writes.push_back({sub, "Number", Decimal(f[5])});
      writes.push_back({sub, "Type", f[6]});
    }
  }
  return writes;
}

std::vector<Report> convert(SettingsStore& settings, const std::filesystem::path& ini,
                            const std::vector<std::string>& replaced,
                            std::variant<std::vector<Write>, Refused> (*plan)(const std::filesystem::path&,
                                                                              std::vector<Report>&)) {
  std::vector<Report> reports;
  if (!readable(ini))
    return {{kErrorTitle, "Could not read " + ini.string() + ": nothing was changed."}};
  auto writes = plan(ini, reports);
  if (const auto* refused = std::get_if<Refused>(&writes))
    return {{kErrorTitle, refused->text}};
  if (auto failure = store(settings, replaced, std::get<std::vector<Write>>(writes)))
    return {*failure};
  return reports;
}

}  // namespace

std::filesystem::path RootOfProgram(const std::filesystem::path& program) {
  return program.parent_path().parent_path();
}

std::filesystem::path InstallationIni(const std::filesystem::path& root) {
  return platform::sys::findPathIgnoringCase(root, {"bin", "corvane.ini"}).value_or(root / "bin" / "corvane.ini");
}

std::filesystem::path ActiveIni(const std::filesystem::path& root) {
  return platform::sys::findPathIgnoringCase(root, {"active", "active.ini"}).value_or(root / "active" / "active.ini");
}

std::uint32_t Hexadecimal(std::string_view text) {
  std::string t = lower(trimmed(text));
  if (auto at = t.find("0x"); at != std::string::npos)
    t = t.substr(at + 2);
  std::uint32_t value = 0;
  for (char c : t) {
    if (!std::isxdigit(static_cast<unsigned char>(c)))
      break;
    value =
        value * 16 + static_cast<std::uint32_t>(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : c - 'a' + 10);
  }
  return value;
}

std::uint32_t Decimal(std::string_view text) {
  text = trimmed(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  std::uint32_t value = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c)))
      break;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  return negative ? 0u - value : value;
}

std::optional<std::uint32_t> DottedAddress(std::string_view text) {
  in_addr address{};
  if (::inet_pton(AF_INET, std::string(trimmed(text)).c_str(), &address) != 1)
    return std::nullopt;
  return ntohl(address.s_addr);
}

std::string CalendarText(std::uint32_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm local{};
  char text[64] = {};
  if (!::localtime_r(&t, &local) || !::asctime_r(&local, text))
    return {};
  std::string out(text);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

std::optional<std::string> ActiveSetName(std::string_view text) {
  std::string packed;
  for (char c : text)
    if (!std::isspace(static_cast<unsigned char>(c)))
      packed += c;
  const auto dot = packed.rfind('.');
  if (dot == std::string::npos)
    return std::nullopt;
  packed.resize(dot);
  const auto separator = packed.find_last_of("\\/");
  if (separator == std::string::npos)
    return std::nullopt;
  std::string name = packed.substr(separator + 1);
  if (name.empty())
    return std::nullopt;
  return name;
}

std::vector<Report> ConvertInstallationIni(SettingsStore& store, const std::filesystem::path& ini) {
  return convert(store, ini, {"Path", "Network", "Code"}, installationWrites);
}

std::vector<Report> ConvertActiveIni(SettingsStore& store, const std::filesystem::path& ini) {
  return convert(store, ini, {"Active Set"}, activeWrites);
}

}  // namespace suite::crvreg
