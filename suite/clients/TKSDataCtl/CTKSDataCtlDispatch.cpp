// The member table of the database control, in DISPID order. It raises no events.
#include "suite/clients/TKSDataCtl/CTKSDataCtlCtrl.h"

namespace suite::tksdatactl {

using clientkit::Dispatch;
using clientkit::MemberKind;
using clientkit::Param;
using clientkit::Variant;
using clientkit::VarType;
using Args = std::span<const Variant>;

Dispatch CTKSDataCtlCtrl::dispatch() {
  const auto get = MemberKind::Get, method = MemberKind::Method;
  const Param dbname{"dbname", VarType::String}, table{"tableHandle", VarType::Long},
      records{"recordSetHandle", VarType::Long}, query{"queryHandle", VarType::Long},
      tableName{"TableName", VarType::String}, queryName{"queryName", VarType::String},
      openType{"nOpenType", VarType::Long}, options{"nOptions", VarType::Long};
  auto handle = [](std::int32_t h) { return Variant::long_(h); };
  auto boolean = [](bool b) { return Variant::boolean(b); };
  return Dispatch(
      {
          {1, "TableDefCount", get, {}, VarType::Integer, [this](Args) { return Variant::integer(TableDefCount()); }},
          {2, "DatabaseCreate", method, {dbname}, VarType::Empty, clientkit::noResult([this](Args a) {
             DatabaseCreate(a[0].toText());
           })},
          {3, "DatabaseOpen", method, {dbname}, VarType::Empty, clientkit::noResult([this](Args a) {
             DatabaseOpen(a[0].toText());
           })},
          {4, "DatabaseClose", method, {}, VarType::Empty, clientkit::noResult([this](Args) { DatabaseClose(); })},
          {5,
           "TableOpen",
           method,
           {tableName},
           VarType::Long,
           [this, handle](Args a) { return handle(TableOpen(a[0].toText())); }},
          {6,
           "TableCreate",
           method,
           {tableName},
           VarType::Long,
           [this, handle](Args a) { return handle(TableCreate(a[0].toText())); }},
          {7, "TableClose", method, {table}, VarType::Empty, clientkit::noResult([this](Args a) {
             TableClose(a[0].toLong());
           })},
          {8,
           "CreateField",
           method,
           {table,
            {"fieldname", VarType::String},
            {"fieldtype", VarType::Integer},
            {"fieldsize", VarType::Long},
            {"fieldattributes", VarType::Long}},
           VarType::Empty,
           clientkit::noResult([this](Args a) {
             CreateField(a[0].toLong(), a[1].toText(), a[2].toInteger(), a[3].toLong(), a[4].toLong());
           })},
          {9, "TableAppend", method, {table}, VarType::Empty, clientkit::noResult([this](Args a) {
             TableAppend(a[0].toLong());
           })},
          {10,
           "RecordSetOpenTable",
           method,
           {table, openType, options},
           VarType::Long,
           [this, handle](Args a) { return handle(RecordSetOpenTable(a[0].toLong(), a[1].toLong(), a[2].toLong())); }},
          {11,
           "RecordSetOpenQuery",
           method,
           {query, openType, options},
           VarType::Long,
           [this, handle](Args a) { return handle(RecordSetOpenQuery(a[0].toLong(), a[1].toLong(), a[2].toLong())); }},
          {12, "RecordSetClose", method, {records}, VarType::Empty, clientkit::noResult([this](Args a) {
             RecordSetClose(a[0].toLong());
           })},
          {13, "AddNew", method, {records}, VarType::Empty, clientkit::noResult([this](Args a) {
             AddNew(a[0].toLong());
           })},
          {14, "Delete", method, {records}, VarType::Empty, clientkit::noResult([this](Args a) {
             Delete(a[0].toLong());
           })},
          {15, "MoveFirst", method, {records}, VarType::Empty, clientkit::noResult([this](Args a) {
             MoveFirst(a[0].toLong());
           })},
          {16, "MoveLast", method, {records}, VarType::Empty, clientkit::noResult([this](Args a) {
             MoveLast(a[0].toLong());
           })},
          {17, "MoveNext", method, {records}, VarType::Empty, clientkit::noResult([this](Args a) {
             MoveNext(a[0].toLong());
           })},
          {18, "MovePrev", method, {records}, VarType::Empty, clientkit::noResult([this](Args a) {
             MovePrev(a[0].toLong());
           })},
          {19,
           "QueryDefCreate",
           method,
           {queryName, {"sqlstring", VarType::String}},
           VarType::Long,
           [this, handle](Args a) { return handle(QueryDefCreate(a[0].toText(), a[1].toText())); }},
          {20,
           "QueryDefOpen",
           method,
           {queryName},
           VarType::Long,
           [this, handle](Args a) { return handle(QueryDefOpen(a[0].toText())); }},
          {21, "QueryDefClose", method, {query}, VarType::Empty, clientkit::noResult([this](Args a) {
             QueryDefClose(a[0].toLong());
           })},
          {22, "QueryDefAppend", method, {query}, VarType::Empty, clientkit::noResult([this](Args a) {
             QueryDefAppend(a[0].toLong());
           })},
          {23, "QueryDefExecute", method, {query, options}, VarType::Empty, clientkit::noResult([this](Args a) {
             QueryDefExecute(a[0].toLong(), a[1].toLong());
           })},
          {24,
           "SetFieldValue",
           method,
           {records, {"nOrdinal", VarType::Long}, {"varValue", VarType::Any}},
           VarType::Empty,
           clientkit::noResult([this](Args a) { SetFieldValue(a[0].toLong(), a[1].toLong(), a[2]); })},
          {25, "CompactDatabase", method, {dbname}, VarType::Empty, clientkit::noResult([this](Args a) {
             CompactDatabase(a[0].toText());
           })},
          {26, "Update", method, {records}, VarType::Empty, clientkit::noResult([this](Args a) {
             Update(a[0].toLong());
           })},
          {27, "InitializeCtrl", method, {}, VarType::Long, [this](Args) { return Variant::long_(InitializeCtrl()); }},
          {28,
           "DatabaseExists",
           get,
           {dbname},
           VarType::Boolean,
           [this, boolean](Args a) { return boolean(DatabaseExists(a[0].toText())); }},
          {29,
           "TableName",
           get,
           {{"tableIndex", VarType::Integer}},
           VarType::String,
           [this](Args a) { return Variant::text(TableName(a[0].toInteger())); }},
          {30,
           "TableExists",
           get,
           {tableName},
           VarType::Boolean,
           [this, boolean](Args a) { return boolean(TableExists(a[0].toText())); }},
          {31,
           "QueryDefExists",
           get,
           {queryName},
           VarType::Boolean,
           [this, boolean](Args a) { return boolean(QueryDefExists(a[0].toText())); }},
          {32,
           "BOF",
           get,
           {records},
           VarType::Boolean,
           [this, boolean](Args a) { return boolean(IsBOF(a[0].toLong())); }},
          {33,
           "EOF",
           get,
           {records},
           VarType::Boolean,
           [this, boolean](Args a) { return boolean(IsEOF(a[0].toLong())); }},
      },
      {});
}

}  // namespace suite::tksdatactl
