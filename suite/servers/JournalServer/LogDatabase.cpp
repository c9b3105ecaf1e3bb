// GCC 12 reports kj's moves of a promised result as maybe-uninitialized.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include "suite/servers/JournalServer/LogDatabase.h"
#include "suite/servers/JournalServer/LogState.h"

#include <system_error>

#include "platform/com/AsyncInstance.h"
#include "platform/com/Log.h"
#include "platform/com/Server.h"
#include "platform/db/Transaction.h"
#include "suite/lib/common/Check.h"
#include "suite/lib/common/Failure.h"
#include "suite/schema/tables.capnp.h"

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

constexpr NameTable kBoards{"Board Names", "Board Name", 12, "{152EEDB3-AA01-11D0-98E5-0060974F96EB}",
                            "Failed to retrieve board names."};
constexpr NameTable kOutputs{"Output Names", "Output Name", 10, "{006D72F5-845A-11D0-98CD-0060974F96EB}",
                             "Failed to retrieve logical output names"};
constexpr NameTable kInputs{"Input Names", "Input Name", 10, "{006D72F7-845A-11D0-98CD-0060974F96EB}",
                            "Failed to retrieve logical input names"};
constexpr NameTable kLevels{"Level Names", "Level Name", 20, "{006D72F3-845A-11D0-98CD-0060974F96EB}",
                            "Failed to retrieve logical level names"};
constexpr NameTable kPanels{"Panel Names", "Panel Name", 10, "{006D72F1-845A-11D0-98CD-0060974F96EB}",
                            "Failed to retrieve panel names."};
constexpr NameTable kMachines{"Machine Names", "Machine Name", 10, "{152EEDB1-AA01-11D0-98E5-0060974F96EB}",
                              "Failed to retrieve machine names."};

// Reads the names of one table from its component: `count(client)` the number of rows,
// `name(client, i)` the text of row i (both failing with their own texts).
template <typename I, typename Count, typename Name>
kj::Promise<std::vector<std::string>> ReadNames(const NameTable& t, Count count, Name name) {
  return CreateInstanceAsync<I>(t.clsid).then([&t, count, name](AsyncInstance<I> made) mutable {
    Require(SUCCEEDED(made.code), "SUCCEEDED(CoCreateInstance(clsid, NULL, CLSCTX_LOCAL_SERVER, iid, (void**)&pI))",
            t.retrieveFailure);
    auto client = made.client;
    auto connection = kj::mv(made.connection);
    return count(client)
        .then([client, name](int n) mutable {
          kj::Vector<kj::Promise<std::string>> names;
          for (int i = 0; i < n; ++i) names.add(name(client, i));
          return kj::joinPromises(names.releaseAsArray());
        })
        .then([](kj::Array<std::string> names) { return std::vector<std::string>(names.begin(), names.end()); })
        .attach(kj::mv(connection));
  });
}

kj::Promise<std::vector<std::string>> ReadTable(const NameTable& t) {
  using namespace suite::schema;
  if (&t == &kBoards) {
    return ReadNames<INetDescTable>(
        t,
        [](INetDescTable::Client& c) {
          return c.getNumBoardsRequest().send().then([](auto&& r) {
            Require(Succeeded(r), "SUCCEEDED(pNetDesc->GetNumBoards(&count))", "Could not get the number of boards");
            Require(r.getNumBoards() > 0, "count > 0", "There are no boards");
            return static_cast<int>(r.getNumBoards());
          });
        },
        [](INetDescTable::Client& c, int i) {
          auto name = c.getBoardNameRequest();
          name.setBoardNum(static_cast<std::uint16_t>(i));
          auto redundant = c.isRedundantRequest();
          redundant.setBoardNum(static_cast<std::uint16_t>(i));
          return name.send()
              .then([](auto&& r) {
                Require(Succeeded(r), "SUCCEEDED(pNetDesc->GetBoardName(index, &len, &boardname))",
                        "Could not get a board name");
                Require(r.hasBoardName(), "boardname", nullptr);
                return std::string(r.getBoardName().cStr());
              })
              .then([redundant = kj::mv(redundant)](std::string text) mutable {
                return redundant.send().then([text](auto&& r) {
                  Require(Succeeded(r), "SUCCEEDED(pNetDesc->IsRedundant(index, &redundant))",
                          "Could not determine if board is redundant");
                  return BoardNameRow(text, r.getIsRedundant() != 0);
                });
              });
        });
  }
  if (&t == &kOutputs) {
    return ReadNames<ISwitcherOutput>(
        t,
        [](ISwitcherOutput::Client& c) {
          return c.getNumOutputsRequest().send().then([](auto&& r) {
            Require(Succeeded(r), "SUCCEEDED(pOutput->GetOutputCount(&count))",
                    "Could not get the number of logical outputs");
            Require(r.getNumOut() > 0, "count > 0", "There are no logical outputs");
            return static_cast<int>(r.getNumOut());
          });
        },
        [](ISwitcherOutput::Client& c, int i) {
          auto req = c.getOutputNameRequest();
          req.setOutput(static_cast<std::int16_t>(i));
          return req.send().then([](auto&& r) {
            Require(Succeeded(r), "SUCCEEDED(pOutput->GetOutputName(index, &len, &outputname))",
                    "Could not get a logical output name");
            Require(r.hasOutName(), "outputname", nullptr);
            return std::string(r.getOutName().cStr());
          });
        });
  }
  if (&t == &kInputs) {
    return ReadNames<ISwitcherInput>(
        t,
        [](ISwitcherInput::Client& c) {
          return c.getNumInputsRequest().send().then([](auto&& r) {
            Require(Succeeded(r), "SUCCEEDED(pInput->GetInputCount(&count))",
                    "Could not get the number of logical inputs");
            Require(r.getNumIn() > 0, "count > 0", "There are no inputs");
            return static_cast<int>(r.getNumIn());
          });
        },
        [](ISwitcherInput::Client& c, int i) {
          auto req = c.getInputNameRequest();
          req.setInput(static_cast<std::int16_t>(i));
          return req.send().then([](auto&& r) {
            Require(Succeeded(r), "SUCCEEDED(pInput->GetInputName(index, &len, &inputname))",
                    "Could not get a logical input name");
            Require(r.hasInName(), "inputname", nullptr);
            return std::string(r.getInName().cStr());
          });
        });
  }
  if (&t == &kLevels) {
    return ReadNames<ISwitcherDescription>(
        t,
        [](ISwitcherDescription::Client& c) {
          return c.getTotalLevelsRequest().send().then([](auto&& r) {
            Require(Succeeded(r), "SUCCEEDED(pDesc->GetLevelCount(&count))",
                    "Could not get the number of logical levels");
            Require(r.getLevelCnt() > 0, "count > 0", "There are no logical levels");
            return static_cast<int>(r.getLevelCnt());
          });
        },
        [](ISwitcherDescription::Client& c, int i) {
          auto sw = c.getSwitcherNameRequest();
          sw.setLevel(static_cast<std::int16_t>(i));
          auto level = c.getLevelNameRequest();
          level.setLevel(static_cast<std::int16_t>(i));
          return sw.send()
              .then([](auto&& r) {
                Require(Succeeded(r), "SUCCEEDED(pDesc->GetSwitcherName(index, &len, &name))",
                        "Could not get a switcher name");
                Require(r.hasSwitcherName(), "name", nullptr);
                return std::string(r.getSwitcherName().cStr());
              })
              .then([level = kj::mv(level)](std::string text) mutable {
                return level.send().then([text](auto&& r) {
                  Require(Succeeded(r), "SUCCEEDED(pDesc->GetLevelName(index, &len, &name))",
                          "Could not get a logical level name");
                  Require(r.hasLevelName(), "name", nullptr);
                  return text + "/" + r.getLevelName().cStr();
                });
              });
        });
  }
  if (&t == &kPanels) {
    return ReadNames<IKPDDevices>(
        t,
        [](IKPDDevices::Client& c) {
          return c.getNumPanelsRequest().send().then([](auto&& r) {
            Require(Succeeded(r), "SUCCEEDED(pPanels->GetNumPanels(&count))", "Could not get the number of panels");
            return std::max(0, static_cast<int>(r.getNumPanels()));
          });
        },
        [](IKPDDevices::Client& c, int i) {
          auto req = c.getPanelNameRequest();
          req.setPanel(static_cast<std::uint16_t>(i));
          return req.send().then([](auto&& r) {
            Require(Succeeded(r), "SUCCEEDED(pPanels->GetPanelName(index, &len, &panelname))",
                    "Could not get a panel name");
            Require(r.hasPanelName(), "panelname", nullptr);
            return std::string(r.getPanelName().cStr());
          });
        });
  }
  return ReadNames<IMachineControlTable>(
      t,
      [](IMachineControlTable::Client& c) {
        return c.getNumMachinesRequest().send().then([](auto&& r) {
          Require(Succeeded(r), "SUCCEEDED(pMachines->GetNumMachines(&count))", "Could not get the number of machines");
          return std::max(0, static_cast<int>(r.getNumMachines()));
        });
      },
      [](IMachineControlTable::Client& c, int i) {
        auto req = c.getDeviceNameRequest();
        req.setIndex(static_cast<std::uint16_t>(i));
        return req.send().then([](auto&& r) {
          Require(Succeeded(r), "SUCCEEDED(pMachines->GetDeviceName(index, &len, &machinename))",
                  "Could not get a machine name");
          Require(r.hasName(), "machinename", nullptr);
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
  auto held = std::make_shared<kj::Own<platform::com::detail::ClientConnection>>();
  kj::Promise<void> check = kj::READY_NOW;
  if (!errorsOnly) {
    check = CreateInstanceAsync<suite::schema::INetDescTable>("{152EEDB3-AA01-11D0-98E5-0060974F96EB}")
                .then([held](AsyncInstance<suite::schema::INetDescTable> made) {
                  Require(SUCCEEDED(made.code),
                          "SUCCEEDED(CoCreateInstance(CLSID_NetDescTableComponent, NULL, CLSCTX_LOCAL_SERVER, "
                          "IID_INetDescTable, (void**)&pNetDesc))",
                          "Couldn't access the active set.");
                  *held = kj::mv(made.connection);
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
