#include "platform/registry/tool/SettingsTool.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/outputFile.h"
#include "platform/registry/RegFile.h"
#include "platform/registry/SettingsStore.h"

namespace platform::registry {

namespace {

constexpr const char* kUsage =
    "usage: corvane-settings [--root DIR] COMMAND\n"
    "  get KEY [NAME]             print one value, or every value of the key\n"
    "  set KEY NAME TEXT          store a text value (creates the key)\n"
    "  set-number KEY NAME N      store a 32-bit number\n"
    "  list KEY                   print the key's subkeys and values\n"
    "  delete KEY [NAME]          delete a value, or the key with everything below it\n"
    "  export KEY [FILE]          write the key as REGEDIT4 text\n"
    "  import FILE                read REGEDIT4 text of the product's own keys\n"
    "KEY is a full path such as HKLM\\Software\\Tarnwood\\Orin\\1.0\\Logging.\n"
    "The store is that of --root, else CORVANE_ROOT, else ~/.local/share/corvane.\n";

std::pair<Hive, std::string> keyArgument(const std::string& text) {
  auto split = splitFullPath(text);
  if (!split)
    throw RegistryError(RegistryError::Code::InvalidName, "unknown root key in \"" + text + "\"");
  return *split;
}

// The value and its type, so that a text stored where a number belongs is visible.
// Byte arrays as two lowercase digits a byte; lists as their texts, each quoted.
std::string shown(const Value& value) {
  if (const auto* number = std::get_if<std::uint32_t>(&value))
    return std::to_string(*number) + " (number)";
  if (const auto* bytes = std::get_if<Bytes>(&value)) {
    std::string out;
    char digits[4];
    for (auto byte : *bytes) {
      std::snprintf(digits, sizeof digits, "%02x", byte);
      out += (out.empty() ? "" : " ") + std::string(digits);
    }
    return out + (out.empty() ? "" : " ") + "(bytes)";
  }
  if (const auto* texts = std::get_if<MultiString>(&value)) {
    std::string out;
    for (const auto& text : *texts) {
      out += '"';
      for (char c : text) out += (c == '"' || c == '\\') ? std::string("\\") + c : std::string(1, c);
      out += "\" ";
    }
    return out + "(texts)";
  }
  return std::get<std::string>(value) + " (text)";
}

void printValues(const Key& key, std::ostream& out) {
  for (const auto& name : key.valueNames()) {
    if (auto value = key.value(name))
      out << (name.empty() ? "@" : name) << "=" << shown(*value) << "\n";
  }
}

// Standard error, each line started with the tool's name.
struct ErrorStream {
  std::ostream& stream;
  template <typename T>
  std::ostream& operator<<(const T& text) {
    return stream << "corvane-settings: " << text;
  }
};

}  // namespace

const char* settingsToolUsage() { return kUsage; }


int runSettingsTool(const std::vector<std::string>& argsIn, std::ostream& out, std::ostream& errStream) {
  ErrorStream err{errStream};
  std::vector<std::string> args = argsIn;
  std::filesystem::path root;
  if (args.size() >= 2 && args[0] == "--root") {
    root = args[1];
    args.erase(args.begin(), args.begin() + 2);
  }
  auto usage = [&] {
    errStream << "corvane-settings: "
              << (args.empty() ? std::string("no command") : "unknown command or wrong arguments: " + args[0]) << "\n"
              << kUsage;
    return 2;
  };
  if (args.empty())
    return usage();
  const std::string& command = args[0];
  // A store only read from must exist: a mistyped --root is named, not answered "key does not exist".
  if (!root.empty() && (command == "get" || command == "list" || command == "export")) {
    std::error_code error;
    if (!std::filesystem::is_directory(root, error)) {
      errStream << "corvane-settings: " << root.string() << ": no such folder (no settings store there)\n";
      return 1;
    }
  }
  try {
    if (command == "get" && (args.size() == 2 || args.size() == 3)) {
      auto [hive, path] = keyArgument(args[1]);
      auto key = SettingsStore(root, SettingsStore::Mode::ReadOnly).open(hive, path);
      if (args.size() == 2) {
        printValues(key, out);
        return 0;
      }
      auto value = key.value(args[2]);
      if (!value) {
        err << "no value \"" << args[2] << "\" in " << args[1] << "\n";
        return 1;
      }
      out << shown(*value) << "\n";
    } else if (command == "set" && args.size() == 4) {
      auto [hive, path] = keyArgument(args[1]);
      SettingsStore(root).setText(hive, path, args[2], args[3]);
    } else if (command == "set-number" && args.size() == 4) {
      auto [hive, path] = keyArgument(args[1]);
      std::uint32_t number = 0;
      const auto& text = args[3];
      int base = text.rfind("0x", 0) == 0 ? 16 : 10;
      const char* begin = text.data() + (base == 16 ? 2 : 0);
      auto [end, ec] = std::from_chars(begin, text.data() + text.size(), number, base);
      if (ec != std::errc() || end != text.data() + text.size() || begin == end) {
        err << "not a 32-bit number: " << text << "\n";
        return 2;
      }
      SettingsStore(root).setNumber(hive, path, args[2], number);
    } else if (command == "list" && args.size() == 2) {
      auto [hive, path] = keyArgument(args[1]);
      auto key = SettingsStore(root, SettingsStore::Mode::ReadOnly).open(hive, path);
      for (const auto& sub : key.subkeys()) out << sub << "\\\n";
      printValues(key, out);
    } else if (command == "delete" && (args.size() == 2 || args.size() == 3)) {
      auto [hive, path] = keyArgument(args[1]);
      SettingsStore store(root);
      bool removed = args.size() == 2 ? store.deleteTree(hive, path)
                                      : store.open(hive, path, Access::ReadWrite).deleteValue(args[2]);
      if (!removed) {
        err << "nothing to delete\n";
        return 1;
      }
    } else if (command == "export" && (args.size() == 2 || args.size() == 3)) {
      auto [hive, path] = keyArgument(args[1]);
      auto text = RegFile::exportKey(SettingsStore(root, SettingsStore::Mode::ReadOnly), hive, path);
      if (args.size() == 2) {
        out << text;
      } else if (std::string error; !cli::replaceFile(args[2], text, &error)) {
        err << error << "\n";
        return 1;
      }
    } else if (command == "import" && args.size() == 2) {
      std::error_code ec;
      if (std::filesystem::is_directory(args[1], ec)) {
        err << "cannot read " << args[1] << ": it is a folder, not a file of registry text\n";
        return 1;
      }
      std::ifstream in(args[1], std::ios::binary);
      if (!in) {
        err << "cannot read " << args[1] << "\n";
        return 1;
      }
      std::stringstream text;
      text << in.rdbuf();
      SettingsStore store(root);
      out << RegFile::importText(store, text.str()) << " values imported\n";
    } else {
      return usage();
    }
  } catch (const RegistryError& e) {
    err << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace platform::registry
