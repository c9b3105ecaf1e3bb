#pragma once
// How the maintenance commands name files: a name that begins with "/" is a board path
// ("/ata1/LOG/EVENT.LOG"); any other name is taken in the shell's current directory, the
// boot disk's root. Only the board's own disks are reachable.

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace rc {

inline constexpr const char* kCurrentDirectory = "/ata0/";

// The board path of `name` (the current directory put in front of a relative name).
std::string boardPathOf(const char* name);
// The host file of `name`, or empty when it names no board disk.
std::optional<std::filesystem::path> boardFile(const char* name);
// fopen of a board file; null with errno ENOENT when the name reaches no board disk.
std::FILE* boardOpen(const char* name, const char* mode);
// For a shell command that reads a board file: the host file of `name` when it is a file
// on the board's disks. Otherwise prints why to the shell ("COMMAND: "NAME" is not on the
// board's disks", or "COMMAND: Can't open "NAME"" and the errno line) and returns empty.
std::optional<std::filesystem::path> existingBoardFile(const char* command, const char* name);
// The input file of a paging or dumping command, opened for reading; null after saying why on
// `out`: "Input file NAME not found." (or "... is not on the board's disks.").
std::FILE* openInputFile(const char* name, std::FILE* out);
// The output file of such a command, opened for writing; null after "Unable to open output
// file NAME." and the errno line on `out`.
std::FILE* openOutputFile(const char* name, std::FILE* out);
// Closes an output file from openOutputFile; false after "Error: Can't write output file
// NAME" and the errno line on `out` (a full disk, a write error).
bool closeOutputFile(std::FILE* file, const char* name, std::FILE* out);
// The errno line that follows an error text: "       (0x%X) %s\n".
void printErrnoLine(std::FILE* out, int error);

}  // namespace rc

namespace rc {
// The platform's error print: "what: <text of error>\n".
void printError(std::FILE* out, const char* what, int error);
}  // namespace rc
