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
std::unique_ptr<ITranslator> CreateVanInSetTranslator();
std::unique_ptr<ITranslator> CreateVanOutSetTranslator();
std::unique_ptr<ITranslator> CreateVanFillKeySetTranslator();
std::unique_ptr<ITranslator> CreateQuickPickTranslator();
std::unique_ptr<ITranslator> CreateVanMachCntlTranslator();
std::unique_ptr<ITranslator> CreateVanSystemTranslator();
std::unique_ptr<ITranslator> CreateVantorUMDTranslator();
// The master-control translators written as plain code on the engine; nullptr for any
// other type.
std::unique_ptr<ITranslator> CreateMasterControlTranslator(int32_t type);
bool IsMasterControlTranslatorType(int32_t type);

}  // namespace orin::translator::mastercontrol
