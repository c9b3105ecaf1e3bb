#pragma once
// The router system's own tables: their descriptions on the engine, and the switcher input
// and output translators, which are plain code over one set-file table per switcher.

#include <cstdint>
#include <memory>
#include <vector>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/Translator/ITranslator.h"
#include "Orin/Translator/describe/Description.h"

namespace orin::translator::router {

const describe::Description& NetDescTranslator();
const describe::Description& SerialProtocolTranslator();
const describe::Description& SwitcherDescTranslator();
const describe::Description& PathFindingTranslator();
const describe::Description& PathFindingNonSeqTranslator();
const describe::Description& YLineTranslator();
const describe::Description& PLLevelTranslator();
const describe::Description& StatusLevelTranslator();
const describe::Description& TimeStandardTranslator();
const describe::Description& VideoReferenceTranslator();
const describe::Description& KXVgaOptionTranslator();

// Every description above.
std::vector<const describe::Description*> RouterDescriptions();

// The translators of the switcher inputs and outputs; nullptr for any other type.
std::unique_ptr<ITranslator> CreateSwitcherListTranslator(int32_t type);
bool IsSwitcherListType(int32_t type);

}  // namespace orin::translator::router
