#pragma once
// The network settings the board changes on its own interface: address, mask, routes
// and the small host table by which other parts reach the boot server ("bootHost").
// Each call is 0, or -1 with errno set.

#include <netinet/in.h>

#include <string>

namespace rc {

int ifAddrSet(const char* interfaceName, const char* address);
int ifMaskSet(const char* interfaceName, std::uint32_t maskHostOrder);
// A route to `destination` ("default", "0" or a dotted address) through `gateway`.
int routeAdd(const char* destination, const char* gateway);
int routeDelete(const char* destination, const char* gateway);

// The board's host table: names the board resolves without a name service.
int hostAdd(const char* name, const char* address);
// The address of a name in the table or of a dotted text; false when neither.
bool hostGetByName(const char* name, in_addr& address);

}  // namespace rc
