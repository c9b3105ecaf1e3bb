#include "suite/clients/controls/setup/CrvRegCtl.h"

#include "suite/clients/controls/setup/TableCalls.h"
#include "suite/lib/requests/CorvaneRegistryRequests.h"

namespace suite::controls {

using clientkit::Variant;
using clientkit::VarType;

CrvRegCtl::CrvRegCtl() : server_("Corvane.Registry", "Corvane Registry") {}

std::string CrvRegCtl::Path() {
  return Ask<std::string>(
      server_, "Could not get the installation folder.",
      [](auto& c) { return requests::CorvaneRegistryRequests::RootPath(c); },
      [](auto& r) { return TextOf(r.getPath()); });
}

std::int16_t CrvRegCtl::NumImages() {
  return Ask<std::int16_t>(
      server_, "Could not get the number of application images.",
      [](auto& c) { return c.getNumCodeFilesRequest(); }, [](auto& r) { return r.getNcc(); });
}

CrvRegCtl::Image CrvRegCtl::GetImage(std::int16_t index) {
  return Ask<Image>(
      server_, "Could not get the application image.",
      [&](auto& c) {
        auto q = c.getCodeFileRequest();
        q.setIndex(index);
        return q;
      },
      [](auto& r) {
        // The image's time is in seconds since 1970-01-01 UTC.
        constexpr double kDaysFrom1899To1970 = 25569.0;
        return Image{TextOf(r.getName()), r.getSize(), r.getCrc(),
                     static_cast<double>(static_cast<std::uint32_t>(r.getTimestamp())) / 86400.0 + kDaysFrom1899To1970};
      });
}

void CrvRegCtl::Connect() {
  server_.get();
}

clientkit::Dispatch CrvRegCtl::dispatch() {
  using clientkit::MemberKind;
  using Args = std::span<const Variant>;
  return clientkit::Dispatch(
      {
          {1, "Path", MemberKind::Get, {}, VarType::String, [this](Args) { return Variant::text(Path()); }},
          {6,
           "NumImages",
           MemberKind::Get,
           {},
           VarType::Integer,
           [this](Args) { return Variant::integer(NumImages()); }},
          {8,
           "GetImage",
           MemberKind::Method,
           {{"index", VarType::Integer},
            {"name", VarType::String, true},
            {"size", VarType::Long, true},
            {"crc", VarType::Integer, true},
            {"date", VarType::Date, true}},
           VarType::Empty,
           nullptr,
           clientkit::withOut([this](std::span<Variant> a) {
             const Image image = GetImage(a[0].toInteger());
             a[1] = Variant::text(image.name);
             a[2] = Variant::long_(image.size);
             a[3] = Variant::integer(image.crc);
             a[4] = Variant::date(image.date);
           })},
      },
      {});
}

}  // namespace suite::controls
