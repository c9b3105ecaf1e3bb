#pragma once

#include <string>

namespace orin::classic {

// The result of an operation a user must hear about: success, or failure with the reason in
// the system's own words.
struct Status {
    bool ok = true;
    std::string reason;

    static Status success() { return {}; }
    static Status failure(std::string why) { return {false, std::move(why)}; }
    explicit operator bool() const { return ok; }
};

}  // namespace orin::classic
