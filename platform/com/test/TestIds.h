#pragma once
// The ids of the component layer's test server, which the tests and benchmarks create.

namespace platform::com::test {

// The test server's class.
inline constexpr const char* kTestClsid = "{6A1C2E40-3B7D-4F0A-9C51-2D8E7F3A1B01}";
inline constexpr const char* kTestProgId = "Corvane.Test.Server.1";
inline constexpr const char* kTestVersionIndependentProgId = "Corvane.Test.Server";

}  // namespace platform::com::test
