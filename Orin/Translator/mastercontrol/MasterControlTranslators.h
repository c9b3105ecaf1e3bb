#pragma once
// The master-control tables.

#include <cstdint>
#include <memory>
#include <vector>

#include "Orin/Translator/ITranslator.h"
#include "Orin/Translator/describe/Description.h"

namespace orin::translator::mastercontrol {

const describe::Description& TranTypeOrderTranslator();
const describe::Description& DigAudSetupTranslator();
const describe::Description& CPDefaultsTranslator();
const describe::Description& VanCntlDefaultTranslator();
// The single-table descriptions above.
std::vector<const describe::Description*> MasterControlTables();

std::unique_ptr<ITranslator> CreateMasterControlDescTranslator();
std::unique_ptr<ITranslator> CreateSystemDelegationTranslator();
std::unique_ptr<ITranslator> CreateVanLevelSetTranslator();
// The transition-type sets and the channels, plain code on the engine; nullptr for any
// other type.
std::unique_ptr<ITranslator> CreateMasterControlTranslator(int32_t type);
bool IsMasterControlTranslatorType(int32_t type);

}  // namespace orin::translator::mastercontrol
