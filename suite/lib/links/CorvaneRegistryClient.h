#pragma once
// A server's client of the configuration server's installation settings (ICorvaneRegistry).

#include "suite/lib/links/AsyncLink.h"
#include "suite/lib/requests/CorvaneRegistryRequests.h"

namespace suite::links {

class CorvaneRegistryClient : public AsyncLink<schema::ICorvaneRegistry>, public requests::CorvaneRegistryRequests {
 public:
  using AsyncLink::AsyncLink;
  // Each call of the link's component; the same calls of any client of the interface are the
  // requests' own (CorvaneRegistryRequests::Name(client, ...)).
  using CorvaneRegistryRequests::RebootPort;
  using CorvaneRegistryRequests::RootPath;
  auto RootPath() { return RootPath(client()).send(); }
  auto RebootPort() { return RebootPort(client()).send(); }
};

}  // namespace suite::links
