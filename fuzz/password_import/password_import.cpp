// The editor's import of the common set's password file into a new document: any bytes as the
// file. Checks: the import says it took rows from the file exactly when the file's table reads
// with at least one record; the document's password table then holds one row per record, or
// else the one default row.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "Orin/ClassicSet/folder/SetChecks.h"
#include "Orin/TableModel/core/document/Document.h"
#include "Orin/Translator/TranslationManager.h"
#include "fuzz/fuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 16384)
    return 0;
  static const std::filesystem::path common = [] {
    const auto path = fuzz::ProcessFolder() / "sets" / "common";
    std::filesystem::create_directories(path);
    return path;
  }();
  std::ofstream(common / "password", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  std::size_t records = 0;
  if (const auto table = orin::classic::readPasswordTable(common))
    records = table->records().size();
  orin::translator::TranslationParts parts;
  parts.defaultPassword = [] { return std::string("123456"); };
  auto document = orin::model::Document::Create();
  const bool fromFile = orin::translator::TranslationManager::Create(parts)->ImportPasswordTable(*document, common);
  fuzz::Require(fromFile == (records > 0), "rows come from the file exactly when it holds records");
  const auto rows = document->Table(orin::model::TABLE_PASSWORD)->Rows().size();
  fuzz::Require(rows == (records > 0 ? records : 1u), "one row per record, or the default row alone");
  int16_t veto = 0;
  document->Shutdown(veto);
  return 0;
}
