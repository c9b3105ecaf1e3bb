#pragma once
// Disk tools of the boot file system: raw sector access, master boot records
// and partition tables. Each disk (controller, drive) is an image file in the
// board directory: "ata0.img" for the boot disk (0, 1), "ata1.img" for the
// auxiliary disk (0, 0), "ata-c<c>d<d>.img" for the others; sectors are 512
// bytes with 16 heads and 63 sectors a track.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace bsp {

using ConsoleAsk = std::function<bool(std::string&)>;  // reads the operator's answer

std::filesystem::path ataImageFile(int controller, int drive);
int ataRead(int controller, int drive, int cylinder, int head, int sector, int count, void* buffer);
int ataWrite(int controller, int drive, int cylinder, int head, int sector, int count, const void* buffer);
bool checkSignature(const std::uint8_t* sector, std::uint16_t* word = nullptr);
const char* decodePartType(int type);
int diskPartShow(int controller, int drive);
int diskPartSize(int totalGb);
int diskPart(int controller, int drive, const ConsoleAsk& ask);
int diskPart40(int controller, int drive, const ConsoleAsk& ask);
int ataMkBoot(int controller, int drive, const ConsoleAsk& ask);
int ataBootShow(int controller, int drive);
void dha(const std::uint8_t* buffer, int length);
void printChar(const std::uint8_t* buffer, int length);

struct PartitionSizes {
  int nParts = 4;
  int size2 = 30, size3 = 20, size4 = 10;
  int useOtherOptions = 0;
};
PartitionSizes& diskPartSizes();

void diskToolsShellAdd();

}  // namespace bsp
