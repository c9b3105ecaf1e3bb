#include "tests/tree/layerCheck.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace tree {
namespace {

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// True when `path` is `folder` or lies below it.
bool Within(const std::string& path, const std::string& folder) {
  return path.size() > folder.size() ? path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/'
                                     : path == folder;
}

// The longest folder of the table that holds `path`, or nullptr.
const Layer* LayerOf(const std::string& path, const std::vector<Layer>& layers) {
  const Layer* best = nullptr;
  for (const auto& layer : layers) {
    if (Within(path, layer.folder) && (!best || layer.folder.size() > best->folder.size())) best = &layer;
  }
  return best;
}

// True when one of the path's folders is named `name`.
bool HasFolder(const std::string& path, const std::string& name) {
  const auto last = path.rfind('/');
  if (last == std::string::npos) return false;
  const std::string folders = "/" + path.substr(0, last) + "/";
  return folders.find("/" + name + "/") != std::string::npos;
}

// Shared test fixtures: a testing/ folder serves tests only; a fixtures/ folder serves tests and
// whatever its row's readers name (a program may show a fixture's scenarios).
bool IsFixture(const std::string& path) { return HasFolder(path, "testing") || HasFolder(path, "fixtures"); }
bool IsTestOnly(const std::string& path) { return HasFolder(path, "testing"); }

// Sources of a test/ folder, the fixtures themselves, and the cross-program tests, benchmarks and
// fuzz targets may include fixtures.
bool MayUseFixtures(const std::string& path) {
  const auto top = path.substr(0, path.find('/'));
  return HasFolder(path, "test") || IsFixture(path) || top == "tests" || top == "bench" || top == "fuzz";
}

// The fixture folder (".../testing" or ".../fixtures") that holds `header`, or empty.
std::string FixtureFolderOf(const std::string& header) {
  for (const char* name : {"/testing/", "/fixtures/"}) {
    const auto at = header.rfind(name);
    if (at != std::string::npos) return header.substr(0, at);
  }
  return {};
}

bool IsSource(const std::filesystem::path& file) {
  const auto ext = file.extension().string();
  return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc";
}

bool IsSkipped(const std::filesystem::path& relative) {
  for (const auto& part : relative) {
    const auto name = part.string();
    if (name.rfind("build", 0) == 0 || (!name.empty() && name[0] == '.')) return true;
  }
  return false;
}

}  // namespace

std::vector<Layer> ReadLayers(const std::filesystem::path& table) {
  std::ifstream in(table);
  if (!in) throw std::runtime_error("cannot read " + table.string());
  std::vector<Layer> layers;
  // Named sets of folders and headers ("@name: ..."), which a later row names in their place.
  std::map<std::string, std::vector<std::string>> sets;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    line = Trim(line.substr(0, line.find('#')));
    if (line.empty()) continue;
    const auto colon = line.find(':');
    const auto where = table.string() + ":" + std::to_string(number) + ": ";
    if (colon == std::string::npos || Trim(line.substr(0, colon)).empty()) {
      throw std::runtime_error(where + "expected \"folder: folders\"");
    }
    Layer layer{Trim(line.substr(0, colon)), {}};
    std::istringstream rest(line.substr(colon + 1));
    for (std::string folder; rest >> folder;) {
      if (folder[0] != '@') {
        layer.allowed.push_back(folder);
        continue;
      }
      const auto set = sets.find(folder);
      if (set == sets.end()) throw std::runtime_error(where + "no set " + folder + " above this line");
      layer.allowed.insert(layer.allowed.end(), set->second.begin(), set->second.end());
    }
    if (layer.folder[0] == '@')
      sets[layer.folder] = std::move(layer.allowed);
    else
      layers.push_back(std::move(layer));
  }
  return layers;
}

std::vector<Violation> CheckTree(const std::filesystem::path& root, const std::vector<Layer>& layers) {
  static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::vector<std::filesystem::path> files;
  std::vector<std::string> tops;  // first components of the table's folders
  for (const auto& layer : layers) {
    const auto top = layer.folder.substr(0, layer.folder.find('/'));
    if (std::find(tops.begin(), tops.end(), top) != tops.end()) continue;
    tops.push_back(top);
    if (!std::filesystem::is_directory(root / top)) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / top)) {
      const auto relative = entry.path().lexically_relative(root);
      if (entry.is_regular_file() && IsSource(entry.path()) && !IsSkipped(relative)) files.push_back(relative);
    }
  }
  std::sort(files.begin(), files.end());

  std::vector<Violation> violations;
  for (const auto& file : files) {
    const auto name = file.generic_string();
    const Layer* own = LayerOf(name, layers);
    if (!own) continue;
    std::ifstream in(root / file);
    std::string line;
    std::smatch match;
    for (int number = 1; std::getline(in, line); ++number) {
      if (!std::regex_search(line, match, include)) continue;
      const std::string header = match[1];
      const Layer* target = LayerOf(header, layers);
      if (!target) continue;
      std::string why;
      if (IsTestOnly(header) && !MayUseFixtures(name)) {
        why = "a fixture, for tests only";
      } else if (target == own) {
        continue;
      } else {
        // A folder may include the folders its row names (and what lies below them), and a test
        // may also include the fixtures of any folder that holds it. A sub-folder with a row of
        // its own is not part of its parent: its parent includes it only where the row says so.
        const bool allowed = std::any_of(own->allowed.begin(), own->allowed.end(),
                                         [&](const std::string& folder) { return Within(header, folder); }) ||
                             (MayUseFixtures(name) && IsFixture(header) && Within(name, FixtureFolderOf(header)));
        if (allowed) continue;
      }
      std::string may;
      for (const auto& folder : own->allowed) may += (may.empty() ? "" : " ") + folder;
      violations.push_back(name + ":" + std::to_string(number) + ": includes " + header + " (" +
                           (why.empty() ? own->folder + " may include: " + (may.empty() ? "nothing else" : may) : why) +
                           ")");
    }
  }
  return violations;
}

}  // namespace tree
