#pragma once
// What a program tells its user when the component of a suite server could not be made: the
// program's own text, then which server could not be reached and why, and what brings it
// back. One wording for every program, so that a user meets the same remedy everywhere.

#include <exception>
#include <string>
#include <vector>

namespace suite::clientkit {

// The cause and the remedy for `error`, on two lines parted by "\r\n" as a box breaks its
// lines: "The CommandDeck server (commanddeckserver) could not be reached (REASON)." and
// "Register the suite's servers in the installation ROOT with scripts/suite-install, then
// start PROGRAM again." (a server that is registered but did not serve: start it by hand to
// see why, the server's program named). Empty when `error` is no failure to make a server's component.
std::string ServerRemedy(const std::exception& error, const std::string& program);

// `text` with the cause and the remedy for `error` on the lines after it; `text` alone when
// there are none.
std::string WithServerRemedy(const std::string& text, const std::exception& error, const std::string& program);

// The lines of ServerRemedy one by one, for a command-line program that writes each as an error
// line of its own; none when `error` is no failure to make a server's component.
std::vector<std::string> ServerRemedyLines(const std::exception& error, const std::string& program);

}  // namespace suite::clientkit
