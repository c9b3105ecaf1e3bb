#pragma once
// The product folder and the suite folder as the console takes them from the registry;
// both end with "/".

#include <string>

namespace suite::console {

// Value "Root" of HKLM "SOFTWARE\Tarnwood\Corvane\Path"; the installation root by default.
std::string functProductFolder();
// Value "TKSPATH" of HKLM "SOFTWARE\Tarnwood\Corvane Network Suite\1.00.000"; the
// installation's program folder (BIN/) by default.
std::string functSuiteFolder();

}  // namespace suite::console
