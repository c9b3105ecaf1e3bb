#include "Orin/Logger/Application.h"

#include <map>
#include <mutex>

namespace orin::logger {

namespace {

// Live builders by name. The entries do not keep the builders alive.
struct BuilderRegistry {
  std::mutex mutex;  // guards builders
  std::map<std::string, std::weak_ptr<Builder>> builders;
};

BuilderRegistry& registry() {
  static BuilderRegistry instance;
  return instance;
}

}  // namespace

std::shared_ptr<Builder> Application::CreateLog(const std::string& name) {
  auto& reg = registry();
  std::lock_guard lock(reg.mutex);
  auto& entry = reg.builders[name];
  if (auto live = entry.lock()) return live;
  auto builder = std::make_shared<Builder>(name);
  entry = builder;
  return builder;
}

std::unique_ptr<Interrogator> Application::OpenLog(const std::filesystem::path& file) {
  auto reader = std::make_unique<Interrogator>();
  if (!reader->Load(file)) return nullptr;
  return reader;
}

void Application::Unregister(const std::string& name, const Builder*) {
  auto& reg = registry();
  std::lock_guard lock(reg.mutex);
  auto entry = reg.builders.find(name);
  // A new builder of the same name may already be registered; only an ended one is forgotten.
  if (entry != reg.builders.end() && entry->second.expired()) reg.builders.erase(entry);
}

}  // namespace orin::logger
