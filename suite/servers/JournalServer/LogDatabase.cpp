// GCC 12 reports kj's moves of a promised result as maybe-uninitialized.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include "suite/servers/JournalServer/LogDatabase.h"
#include "suite/servers/JournalServer/LogState.h"

#include <system_error>

#include "platform/com/common/Log.h"
#include "platform/com/server/Server.h"
#include "platform/db/Transaction.h"
#include "suite/lib/failure/Check.h"
#include "suite/lib/failure/Failure.h"
#include "suite/lib/ids/IdTable.h"
#include "suite/lib/links/KpdDevicesClient.h"
#include "suite/lib/links/MachineControlTableClient.h"
#include "suite/lib/links/NetDescTableClient.h"
#include "suite/lib/links/SwitcherDescriptionClient.h"
#include "suite/lib/links/SwitcherInputClient.h"
#include "suite/lib/links/SwitcherOutputClient.h"

namespace suite::journal {

using namespace platform::com;
using suite::common::ConditionText;
namespace fs = std::filesystem;

namespace {

using common::Fail;
using common::Require;
using common::Succeeded;
// An engine failure, through the failure convention with the engine's text.
[[noreturn]] void EngineFailure(const char* step, const std::exception& e,
                                std::source_location where = std::source_location::current()) {
  Fail(ConditionText(step, e.what(), where));
}

// One name table: where its names come from and the texts of its failures.
struct NameTable {
  const char* table;
  const char* column;
  std::size_t size;  // of the Text column
  const char* clsid;
  const char* retrieveFailure;
};

constexpr NameTable kBoards{"Board Names", "Board Name", 12, ids::kNetworkDescriptionTable.capitals(),
                            "Failed to retrieve board names."};
constexpr NameTable kOutputs{"Output Names", "Output Name", 10, ids::kSwitcherOutputTable.capitals(),
                             "Failed to retrieve logical output names"};
constexpr NameTable kInputs{"Input Names", "Input Name", 10, ids::kSwitcherInputTable.capitals(),
                            "Failed to retrieve logical input names"};
constexpr NameTable kLevels{"Level Names", "Level Name", 20, ids::kSwitcherDescriptionTable.capitals(),
                            "Failed to retrieve logical level names"};
constexpr NameTable kPanels{"Panel Names", "Panel Name", 10, ids::kKPDDevicesTable.capitals(),
                            "Failed to retrieve panel names."};
constexpr NameTable kMachines{"Machine Names", "Machine Name", 10, ids::kMachineControlTable.capitals(),
                              "Failed to retrieve machine names."};

// Reads the names of one table from its component: `count(link)` the number of rows,
// `name(link, i)` the text of row i (both failing with their own texts).
template <typename Link, typename Count, typename Name>
kj::Promise<std::vector<std::string>> ReadNames(const NameTable& t, Count count, Name name) {
  auto link = std::make_shared<Link>(t.clsid);
  return link->Create().then([&t, link, count, name](links::Creation made) mutable {
    Require(made.Succeeded(),
            {"SUCCEEDED(CoCreateInstance(clsid, NULL, CLSCTX_LOCAL_SERVER, iid, (void**)&pI))", t.retrieveFailure});
    return count(*link)
        .then([link, name](int n) mutable {
          kj::Vector<kj::Promise<std::string>> names;
          for (int i = 0; i < n; ++i) names.add(name(*link, i));
          return kj::joinPromises(names.releaseAsArray());
        })
        .then([](kj::Array<std::string> names) { return std::vector<std::string>(names.begin(), names.end()); })
        .attach(kj::mv(link));
  });
}

kj::Promise<std::vector<std::string>> ReadTable(const NameTable& t) {
  using links::Require;
  if (&t == &kBoards) {
    using Link = links::NetDescTableClient;
    return ReadNames<Link>(
        t,
        [](Link& c) {
          return Require(c.NumBoards(),
                         {"SUCCEEDED(pNetDesc->GetNumBoards(&count))", "Could not get the number of boards"})
              .then([](auto&& r) {
                common::Require(r.getNumBoards() > 0, {"count > 0", "There are no boards"});
                return static_cast<int>(r.getNumBoards());
              });
        },
        [](Link& c, int i) {
          const auto board = static_cast<std::uint16_t>(i);
          return Require(c.BoardName(board),
                         {"SUCCEEDED(pNetDesc->GetBoardName(index, &len, &boardname))", "Could not get a board name"})
              .then([](auto&& r) {
                common::Require(r.hasBoardName(), {"boardname", nullptr});
                return std::string(r.getBoardName().cStr());
              })
              .then([&c, board](std::string text) {
                return Require(c.IsRedundant(board), {"SUCCEEDED(pNetDesc->IsRedundant(index, &redundant))",
                                                      "Could not determine if board is redundant"})
                    .then([text](auto&& r) { return BoardNameRow(text, r.getIsRedundant() != 0); });
              });
        });
  }
  if (&t == &kOutputs) {
    using Link = links::SwitcherOutputClient;
    return ReadNames<Link>(
        t,
        [](Link& c) {
          return Require(c.NumOutputs(),
                         {"SUCCEEDED(pOutput->GetOutputCount(&count))", "Could not get the number of logical outputs"})
              .then([](auto&& r) {
                common::Require(r.getNumOut() > 0, {"count > 0", "There are no logical outputs"});
                return static_cast<int>(r.getNumOut());
              });
        },
        [](Link& c, int i) {
          return Require(c.OutputName(static_cast<std::int16_t>(i)),
                         {"SUCCEEDED(pOutput->GetOutputName(index, &len, &outputname))",
                          "Could not get a logical output name"})
              .then([](auto&& r) {
                common::Require(r.hasOutName(), {"outputname", nullptr});
                return std::string(r.getOutName().cStr());
              });
        });
  }
  if (&t == &kInputs) {
    using Link = links::SwitcherInputClient;
    return ReadNames<Link>(
        t,
        [](Link& c) {
          return Require(c.NumInputs(),
                         {"SUCCEEDED(pInput->GetInputCount(&count))", "Could not get the number of logical inputs"})
              .then([](auto&& r) {
                common::Require(r.getNumIn() > 0, {"count > 0", "There are no inputs"});
                return static_cast<int>(r.getNumIn());
              });
        },
        [](Link& c, int i) {
          return Require(
                     c.InputName(static_cast<std::int16_t>(i)),
                     {"SUCCEEDED(pInput->GetInputName(index, &len, &inputname))", "Could not get a logical input name"})
              .then([](auto&& r) {
                common::Require(r.hasInName(), {"inputname", nullptr});
                return std::string(r.getInName().cStr());
              });
        });
  }
  if (&t == &kLevels) {
    using Link = links::SwitcherDescriptionClient;
    return ReadNames<Link>(
        t,
        [](Link& c) {
          return Require(c.TotalLevels(),
                         {"SUCCEEDED(pDesc->GetLevelCount(&count))", "Could not get the number of logical levels"})
              .then([](auto&& r) {
                common::Require(r.getLevelCnt() > 0, {"count > 0", "There are no logical levels"});
                return static_cast<int>(r.getLevelCnt());
              });
        },
        [](Link& c, int i) {
          const auto level = static_cast<std::int16_t>(i);
          return Require(c.SwitcherName(level),
                         {"SUCCEEDED(pDesc->GetSwitcherName(index, &len, &name))", "Could not get a switcher name"})
              .then([](auto&& r) {
                common::Require(r.hasSwitcherName(), {"name", nullptr});
                return std::string(r.getSwitcherName().cStr());
              })
              .then([&c, level](std::string text) {
                return Require(c.LevelName(level), {"SUCCEEDED(pDesc->GetLevelName(index, &len, &name))",
                                                    "Could not get a logical level name"})
                    .then([text](auto&& r) {
                      common::Require(r.hasLevelName(), {"name", nullptr});
                      return text + "/" + r.getLevelName().cStr();
                    });
              });
        });
  }
  if (&t == &kPanels) {
    using Link = links::KpdDevicesClient;
    return ReadNames<Link>(
        t,
        [](Link& c) {
          return Require(c.NumPanels(),
                         {"SUCCEEDED(pPanels->GetNumPanels(&count))", "Could not get the number of panels"})
              .then([](auto&& r) { return std::max(0, static_cast<int>(r.getNumPanels())); });
        },
        [](Link& c, int i) {
          return Require(c.PanelName(static_cast<std::uint16_t>(i)),
                         {"SUCCEEDED(pPanels->GetPanelName(index, &len, &panelname))", "Could not get a panel name"})
              .then([](auto&& r) {
                common::Require(r.hasPanelName(), {"panelname", nullptr});
                return std::string(r.getPanelName().cStr());
              });
        });
  }
  using Link = links::MachineControlTableClient;
  return ReadNames<Link>(
      t,
      [](Link& c) {
        return Require(c.NumMachines(),
                       {"SUCCEEDED(pMachines->GetNumMachines(&count))", "Could not get the number of machines"})
            .then([](auto&& r) { return std::max(0, static_cast<int>(r.getNumMachines())); });
      },
      [](Link& c, int i) {
        return Require(
                   c.DeviceName(static_cast<std::uint16_t>(i)),
                   {"SUCCEEDED(pMachines->GetDeviceName(index, &len, &machinename))", "Could not get a machine name"})
            .then([](auto&& r) {
              common::Require(r.hasName(), {"machinename", nullptr});
              return std::string(r.getName().cStr());
            });
      });
}

// Creates one name table and writes its rows in index order, each cut to its column.
void WriteNameTable(platform::db::Database& db, const NameTable& t, const std::vector<std::string>& rows) {
  try {
    platform::db::Transaction tx(db);
    db.exec(std::string("CREATE TABLE IF NOT EXISTS \"") + t.table + "\"(\"" + t.column + "\" TEXT)");
    auto insert = db.prepare(std::string("INSERT INTO \"") + t.table + "\"(\"" + t.column + "\") VALUES(?1)");
    for (const auto& row : rows) {
      insert.reset();
      insert.bind(1, std::string_view(row).substr(0, t.size));
      insert.run();
    }
    insert.reset();
    tx.commit();
  } catch (const std::exception& e) {
    EngineFailure("CreateTableDef(name table)", e);
  }
}

kj::Promise<void> BuildNameTables(platform::db::Database& db, std::size_t next = 0) {
  static const NameTable* const order[] = {&kBoards, &kOutputs, &kInputs, &kLevels, &kPanels, &kMachines};
  if (next == std::size(order))
    return kj::READY_NOW;
  const NameTable& t = *order[next];
  return ReadTable(t).then([&db, &t, next](std::vector<std::string> rows) {
    WriteNameTable(db, t, rows);
    return BuildNameTables(db, next + 1);
  });
}

}  // namespace

std::string BoardNameRow(std::string_view name, bool redundant) {
  std::string row(name.substr(0, name.find(' ')));
  if (redundant)
    row += "-R";
  row.resize(10, ' ');
  return row;
}

std::unique_ptr<platform::db::Database> LogDatabase::OpenFile(const fs::path& file) {
  auto db = std::make_unique<platform::db::Database>(platform::db::Database::open(file));
  db->enableWal();
  db->exec("PRAGMA synchronous=NORMAL");
  return db;
}

bool LogDatabase::Compact(std::unique_ptr<platform::db::Database> db, const fs::path& file) {
  const auto temporary = file.parent_path() / "tmpdb.mdb";
  std::error_code ec;
  fs::remove(temporary, ec);
  if (ec || fs::exists(temporary)) {
    logLine("did not compact " + file.string() + ": " + temporary.string() + " cannot be removed");
    return false;
  }
  try {
    db->prepare("VACUUM INTO ?1").bind(1, temporary.string()).run();
  } catch (const std::exception& e) {
    logLine("did not compact " + file.string() + ": " + e.what());
    db.reset();
    fs::remove(temporary, ec);
    return false;
  }
  db.reset();
  // A reader that still holds the file keeps its write-ahead log; replacing the file under
  // that log would spoil the copy, so the file then stays as it is.
  if (fs::exists(file.string() + "-wal")) {
    logLine("did not compact " + file.string() + ": another program holds it open");
    fs::remove(temporary, ec);
    return false;
  }
  fs::rename(temporary, file, ec);
  if (ec) {
    logLine("did not compact " + file.string() + ": " + ec.message());
    fs::remove(temporary, ec);
    return false;
  }
  return true;
}

kj::Promise<kj::Own<LogDatabase>> LogDatabase::Open(fs::path file, bool errorsOnly, LogSettings settings) {
  auto self = kj::heap<LogDatabase>();
  self->path_ = file;
  self->errorsOnly_ = errorsOnly;
  self->boardKindMask_ = settings.boardKindMask();
  auto* d = self.get();

  // Full mode: the active set must be reachable; the component is held until the name
  // tables are written.
  auto held = std::make_shared<kj::Own<platform::com::ClientConnection>>();
  kj::Promise<void> check = kj::READY_NOW;
  if (!errorsOnly) {
    auto netdesc = std::make_shared<links::NetDescTableClient>(ids::kNetworkDescriptionTable.capitals());
    check = netdesc->Create().then([held, netdesc](links::Creation made) {
      Require(made.Succeeded(), {"SUCCEEDED(CoCreateInstance(CLSID_NetDescTableComponent, NULL, CLSCTX_LOCAL_SERVER, "
                                 "IID_INetDescTable, (void**)&pNetDesc))",
                                 "Couldn't access the active set."});
      *held = netdesc->TakeConnection();
      netdesc->Reset();
    });
  }
  return check
      .then([d, file] {
        const bool exists = fs::exists(file);
        try {
          d->db_ = OpenFile(file);
        } catch (const std::exception& e) {
          EngineFailure("OpenDatabase(filename)", e);
        }
        if (!exists && !d->errorsOnly_)
          return BuildNameTables(*d->db_);
        return kj::Promise<void>(kj::READY_NOW);
      })
      .then([held] { *held = nullptr; })
      .then([d, settings] {
        // The event tables in catalogue order, each subscribed before the next is made.
        kj::Promise<void> chain = kj::READY_NOW;
        for (std::size_t i = 0; i < kCatalogue.size(); ++i) {
          const auto kind = static_cast<TableKind>(i);
          if (d->errorsOnly_ ? kind != TableKind::Error : !settings.on(kind))
            continue;
          chain = chain.then([d, kind, i] {
            try {
              d->tables_[i] = std::make_unique<LogTable>(*d->db_, kind);
            } catch (const std::exception& e) {
              EngineFailure("CreateTableDef(event table)", e);
            }
            d->tables_[i]->onLost = [d](LogTable& t) { d->Lost(t); };
            return d->tables_[i]->Subscribe(d->boardKindMask_);
          });
        }
        return chain;
      })
      .then([self = kj::mv(self)]() mutable {
        self->opened_ = true;
        return kj::mv(self);
      });
}

void LogDatabase::Lost(LogTable& t) {
  const std::string text = std::string("The log server lost its subscription to \"") + t.name() +
                           "\" and subscribed again; events in between are missing.";
  logLine(text);
  if (auto* errors = table(TableKind::Error)) {
    try {
      errors->Append(ToFileTime(LogState::Get().clock()), {-1, 0, static_cast<std::int64_t>(text.size() + 1)},
                     std::string_view(text.c_str(), text.size() + 1));
    } catch (const std::exception& e) {
      logLine(std::string("could not write the loss to \"Error Status\": ") + e.what());
    }
  }
  t.SubscribeAgain(boardKindMask_);
}

LogDatabase::~LogDatabase() {
  for (auto& t : tables_) {
    if (t && t->rows())
      logLine(std::string("\"") + t->name() + "\": " + std::to_string(t->rows()) + " rows in " +
              std::to_string(t->transactions()) + " transactions");
    t.reset();
  }
  if (db_ && opened_)
    Compact(std::move(db_), path_);
}

}  // namespace suite::journal
