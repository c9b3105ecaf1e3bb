#pragma once
// The control panels' tables: the set families on the engine.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Orin/Translator/ITranslator.h"

#include "Orin/Translator/describe/FamilyDescription.h"

namespace orin::translator::panels {

const describe::FamilyDescription& CategorySetTranslator();
const describe::FamilyDescription& LevelSetTranslator();
const describe::FamilyDescription& OverrideSetTranslator();
const describe::FamilyDescription& SequenceSetTranslator();
const describe::FamilyDescription& InputSetTranslator();
const describe::FamilyDescription& OutputSetTranslator();
const describe::FamilyDescription& InputSet6350Translator();
const describe::FamilyDescription& OutputSet6350Translator();
const describe::FamilyDescription& InputSet6120LTranslator();
const describe::FamilyDescription& OutputSet6120DTranslator();
const describe::FamilyDescription& OutputSet6120LTranslator();

const describe::Description& TallyDependencyTranslator();
// The single-table descriptions above.
std::vector<const describe::Description*> PanelTables();

// The panel devices, plain code on the engine; nullptr for any other type.
std::unique_ptr<ITranslator> CreatePanelTranslator(int32_t type);
bool IsPanelTranslatorType(int32_t type);

std::unique_ptr<ITranslator> CreateMachineControlTranslator();
// The match key and the address rule of the machine-control records.
std::string BoardPortAddressKey(const orin::model::RowPtr& board, const std::string& port, const std::string& address);
std::string ShortenAddress(const std::string& address, int16_t maxLength, bool& error);

// Every family description above.
std::vector<const describe::FamilyDescription*> PanelFamilies();

}  // namespace orin::translator::panels
