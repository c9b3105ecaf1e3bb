#include "RouterControl/KX7000_BSP/storage/diskTools.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "RouterControl/host/boardIdentity.h"
#include "RouterControl/host/shell/shell.h"

namespace bsp {
namespace {

using rtos::shellPrintf;

constexpr int kSectorBytes = 512;
constexpr int kHeads = 16;
constexpr int kSectorsPerTrack = 63;
constexpr std::uint64_t kNewDiskSectors = 131072;  // 64 MB for a disk that has no image yet
constexpr int kLoaderBytes = 225;

// The master boot record loader: finds the active partition, reads its boot
// sector to 0x7C00 and jumps to it; "Missing OS" when there is none.
constexpr std::uint8_t kLoader[kLoaderBytes] = {
    0xFA, 0x33, 0xC0, 0x8E, 0xD0, 0xBC, 0x00, 0x7C, 0x8B, 0xF4, 0x50, 0x07, 0x50, 0x1F, 0xFB, 0xFC, 0xBF, 0x00,
    0x06, 0xB9, 0x00, 0x01, 0xF2, 0xA5, 0xEA, 0x1D, 0x06, 0x00, 0x00, 0xBE, 0xBE, 0x07, 0xB3, 0x04, 0x80, 0x3C,
    0x80, 0x74, 0x0E, 0x80, 0x3C, 0x00, 0x75, 0x1C, 0x83, 0xC6, 0x10, 0xFE, 0xCB, 0x75, 0xEF, 0xCD, 0x18, 0x8B,
    0x14, 0x8B, 0x4C, 0x02, 0x8B, 0xEE, 0x83, 0xC6, 0x10, 0xFE, 0xCB, 0x74, 0x1A, 0x80, 0x3C, 0x00, 0x74, 0xF4,
    0xBE, 0x8B, 0x06, 0xAC, 0x3C, 0x00, 0x74, 0x0B, 0x56, 0xBB, 0x07, 0x00, 0xB4, 0x0E, 0xCD, 0x10, 0x5E, 0xEB,
    0xF0, 0xEB, 0xFE, 0xBF, 0x05, 0x00, 0xBB, 0x00, 0x7C, 0xB8, 0x01, 0x02, 0x57, 0xCD, 0x13, 0x5F, 0x73, 0x0C,
    0x33, 0xC0, 0xCD, 0x13, 0x4F, 0x75, 0xED, 0xBE, 0xA3, 0x06, 0xEB, 0xD3, 0xBE, 0xC2, 0x06, 0xBF, 0xFE, 0x7D,
    0x81, 0x3D, 0x55, 0xAA, 0x75, 0xC7, 0x8B, 0xF5, 0xEA, 0x00, 0x7C, 0x00, 0x00, 'I',  'n',  'v',  'a',  'l',
    'i',  'd',  ' ',  'p',  'a',  'r',  't',  'i',  't',  'i',  'o',  'n',  ' ',  't',  'a',  'b',  'l',  'e',
    0x00, 'E',  'r',  'r',  'o',  'r',  ' ',  'l',  'o',  'a',  'd',  'i',  'n',  'g',  ' ',  'O',  'S',  0x00,
    'M',  'i',  's',  's',  'i',  'n',  'g',  ' ',  'O',  'S',  0x00};  // the rest of the 225 bytes are zero

std::uint32_t le32(const std::uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t le16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
void put32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) {
    p[i] = static_cast<std::uint8_t>(v >> (8 * i));
  }
}
void put16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

bool rangeOk(int controller, int drive, bool mkBoot = false) {
  if (controller < 0 || controller > 1) {
    std::fprintf(stderr, "ctrl is out of range (0-%d).\n", 1);
    return false;
  }
  if (drive < 0 || drive > 1) {
    std::fprintf(stderr, mkBoot ? "drive is out of range(0-%d).\n" : "drive is out of range (0-%d).\n", 1);
    return false;
  }
  return true;
}

// Raw transfer of whole sectors at a logical block address.
int transfer(int controller, int drive, std::uint64_t lba, int count, void* buffer, bool write) {
  auto file = ataImageFile(controller, drive);
  if (file.empty() || count < 0) {
    return -1;
  }
  int fd = ::open(file.c_str(), write ? (O_RDWR | O_CREAT | O_CLOEXEC) : (O_RDONLY | O_CLOEXEC), 0644);
  if (fd < 0) {
    return -1;
  }
  auto bytes = static_cast<size_t>(count) * kSectorBytes;
  auto offset = static_cast<off_t>(lba * kSectorBytes);
  ssize_t done = write ? ::pwrite(fd, buffer, bytes, offset) : ::pread(fd, buffer, bytes, offset);
  ::close(fd);
  return done == static_cast<ssize_t>(bytes) ? 0 : -1;
}

std::uint64_t chsToLba(int cylinder, int head, int sector) {
  return (static_cast<std::uint64_t>(cylinder) * kHeads + head) * kSectorsPerTrack + (sector - 1);
}

void lbaToChs(std::uint64_t lba, std::uint8_t* out) {
  std::uint64_t cylinder = std::min<std::uint64_t>(lba / (kHeads * kSectorsPerTrack), 1023);
  auto head = static_cast<std::uint8_t>((lba / kSectorsPerTrack) % kHeads);
  auto sector = static_cast<std::uint8_t>(lba % kSectorsPerTrack + 1);
  out[0] = head;
  out[1] = static_cast<std::uint8_t>(sector | ((cylinder >> 2) & 0xC0));
  out[2] = static_cast<std::uint8_t>(cylinder);
}

bool answerYes(const ConsoleAsk& ask, std::string& answer) {
  answer.clear();
  if (ask && !ask(answer)) {
    answer.clear();
  }
  answer = answer.substr(0, 3);
  return answer.empty() || answer[0] == 'y' || answer[0] == 'Y';
}

// A DOS boot sector with the parameter block of a 16-bit FAT volume.
void formatPartition(int controller, int drive, std::uint32_t start, std::uint32_t sectors) {
  std::uint8_t boot[kSectorBytes] = {0xEB, 0x3C, 0x90};
  std::memcpy(boot + 3, "VXDOS16 ", 8);
  put16(boot + 11, kSectorBytes);
  boot[13] = 8;         // sectors per cluster
  put16(boot + 14, 1);  // reserved sectors
  boot[16] = 2;         // FATs
  put16(boot + 17, 512);
  if (sectors < 65536) {
    put16(boot + 19, static_cast<std::uint16_t>(sectors));
  } else {
    put32(boot + 32, sectors);
  }
  boot[21] = 0xF8;
  put16(boot + 22, static_cast<std::uint16_t>(sectors / 8 / 256 + 1));
  put16(boot + 24, kSectorsPerTrack);
  put16(boot + 26, kHeads);
  put32(boot + 28, start);
  boot[36] = 0x80;
  boot[38] = 0x29;
  put32(boot + 39, start ^ 0x5A5A5A5A);
  std::memcpy(boot + 43, "NO NAME    FAT16   ", 19);
  put16(boot + 510, 0xAA55);
  transfer(controller, drive, start, 1, boot, true);
}

}  // namespace

PartitionSizes& diskPartSizes() {
  static PartitionSizes sizes;
  return sizes;
}

std::filesystem::path ataImageFile(int controller, int drive) {
  const auto& dir = rtos::boardOptions().dir;
  if (dir.empty()) {
    return {};
  }
  if (controller == 0) {
    return dir / (drive == 1 ? "ata0.img" : "ata1.img");
  }
  return dir / ("ata-c" + std::to_string(controller) + "d" + std::to_string(drive) + ".img");
}

int ataRead(int controller, int drive, int cylinder, int head, int sector, int count, void* buffer) {
  if (!rangeOk(controller, drive)) {
    return -1;
  }
  return transfer(controller, drive, chsToLba(cylinder, head, sector), count, buffer, false);
}

int ataWrite(int controller, int drive, int cylinder, int head, int sector, int count, const void* buffer) {
  if (!rangeOk(controller, drive)) {
    return -1;
  }
  return transfer(controller, drive, chsToLba(cylinder, head, sector), count, const_cast<void*>(buffer), true);
}

bool checkSignature(const std::uint8_t* sector, std::uint16_t* word) {
  std::uint16_t signature = le16(sector + 510);
  if (word) {
    *word = signature;
  }
  return signature != 0xAA55;
}

const char* decodePartType(int type) {
  switch (type) {
    case 0x01:
      return "PART_TYPE_DOS12 12-bit FAT";
    case 0x04:
      return "PART_TYPE_DOS3 16-bit FAT < 32M";
    case 0x06:
      return "PART_TYPE_DOS4 16-bit FAT >= 32M";
    case 0x0B:
      return "PART_TYPE_DOS32 32-bit FAT 32-bit Sec";
    case 0x0C:
      return "PART_TYPE_DOS32X 32-bit FAT LBA";
    case 0x0E:
      return "PART_TYPE_WIN95_D4 Win95 FAT16 LBA";
    case 0x0F:
      return "PART_TYPE_WIN95_EXT Win95 Extended LBA";
    default:
      return "Other";
  }
}

int diskPartShow(int controller, int drive) {
  std::uint8_t mbr[kSectorBytes] = {};
  if (ataRead(controller, drive, 0, 0, 1, 1, mbr) != 0) {
    shellPrintf("Unable to read from drive: %d\n", drive);
    return -1;
  }
  shellPrintf("Ctrl %d Drive %d Master Boot Record\n", controller, drive);
  shellPrintf(
      "Status Type Start Hd  cyl sect End Hd  cyl sect Boot Sector Num Sectors\n"
      "------ ----       -- ---- ----     -- ---- ---- ----------- -----------\n");
  for (int i = 0; i < 4; ++i) {
    const std::uint8_t* e = mbr + 446 + 16 * i;
    shellPrintf("0x%02x   0x%02x       %2d %4d %4d     %2d %4d %4d %11ld %11ld ", e[0], e[4], e[1],
                ((e[2] & 0xC0) << 2) | e[3], e[2] & 0x3F, e[5], ((e[6] & 0xC0) << 2) | e[7], e[6] & 0x3F,
                static_cast<long>(le32(e + 8)), static_cast<long>(le32(e + 12)));
    shellPrintf(e[0] == 0x80 ? "*\n" : "\n");
  }
  shellPrintf("Signature: %s 0x%X\n", checkSignature(mbr) ? "Corrupted" : "OK", le16(mbr + 510));
  return 0;
}

int diskPartSize(int total) {
  auto& s = diskPartSizes();
  if (total == 0) {
    shellPrintf(
        "Sets the partition sizes for diskPart(ctrl, drive)\n diskPartSize(total) where total is the disk size in GB\n"
        "  for example use diskPartSize(80) for an 80 GB disk.\nCurrent sizes are:\n  partition 1 %d%%\n"
        "  partition 2 %d%%\n  partition 3 %d%%\n  partition 4 %d%%\n",
        100 - (s.size2 + s.size3 + s.size4), s.size2, s.size3, s.size4);
  } else if (total > 8) {
    int p1 = static_cast<int>(8.0 / total * 100);
    s.size3 = (100 - p1) / 3;
    s.size4 = 100 - (p1 + 2 * s.size3);
    s.size2 = s.size3;
    if (s.size3 < s.size4) {
      std::swap(s.size2, s.size4);
    }
  } else if (total >= 3) {
    s.nParts = total / 2;
    if (s.nParts == 2) {
      s.size2 = 50, s.size3 = 0, s.size4 = 0;
    } else {
      s.size2 = 40, s.size3 = 30, s.size4 = 0;
    }
  }
  return 0;
}

int diskPart(int controller, int drive, const ConsoleAsk& ask) {
  auto& s = diskPartSizes();
  if (controller != 0 || drive != 0) {
    shellPrintf("ata 1 is not ctrl %d drive %d it is (%d, %d)! This may not be what you want!\n", controller, drive, 0,
                0);
  }
  if (!rangeOk(controller, drive)) {
    return -1;
  }
  int nParts = s.nParts;
  int sizes[3] = {s.size2, s.size3, s.size4};
  if (drive == 0) {
    nParts = 1;
    sizes[0] = sizes[1] = sizes[2] = 0;
    shellPrintf("Create one partition on ata 1 (ctrl %d, drive %d) (yes)? ", controller, drive);
  } else {
    if (s.size4 == 10) {
      diskPartSize(4);
      nParts = s.nParts;
      sizes[0] = s.size2, sizes[1] = s.size3, sizes[2] = s.size4;
    }
    shellPrintf("Create a %d partition on ata 0 (ctrl %d, drive %d) (yes)? ", nParts, controller, drive);
  }
  std::string answer;
  if (!answerYes(ask, answer)) {
    shellPrintf("diskPart aborted. %s\n", answer.c_str());
    return -1;
  }
  std::uint64_t total = kNewDiskSectors;
  std::error_code ec;
  auto file = ataImageFile(controller, drive);
  if (auto bytes = std::filesystem::file_size(file, ec); !ec && bytes >= 2 * 1024 * 1024) {
    total = bytes / kSectorBytes;
  } else {
    std::filesystem::resize_file(file, total * kSectorBytes, ec);
    if (ec && (transfer(controller, drive, total - 1, 1, std::string(kSectorBytes, '\0').data(), true) != 0)) {
      shellPrintf("Unable to create a cache for the hard disk.");
      return -1;
    }
  }
  std::uint8_t mbr[kSectorBytes] = {};
  transfer(controller, drive, 0, 1, mbr, false);
  std::memset(mbr + 446, 0, 64);
  std::uint64_t usable = total - kSectorsPerTrack;
  int percent[4] = {100 - (sizes[0] + sizes[1] + sizes[2]), sizes[0], sizes[1], sizes[2]};
  std::uint64_t next = kSectorsPerTrack;
  std::uint32_t starts[4] = {}, counts[4] = {};
  for (int i = 0; i < nParts && i < 4; ++i) {
    std::uint64_t count = (i == nParts - 1) ? total - next : usable * percent[i] / 100;
    std::uint8_t* e = mbr + 446 + 16 * i;
    e[0] = i == 0 ? 0x80 : 0x00;
    lbaToChs(next, e + 1);
    e[4] = count * kSectorBytes >= 32ull * 1024 * 1024 ? 0x06 : 0x04;
    lbaToChs(next + count - 1, e + 5);
    put32(e + 8, static_cast<std::uint32_t>(next));
    put32(e + 12, static_cast<std::uint32_t>(count));
    starts[i] = static_cast<std::uint32_t>(next);
    counts[i] = static_cast<std::uint32_t>(count);
    next += count;
  }
  put16(mbr + 510, 0xAA55);
  if (transfer(controller, drive, 0, 1, mbr, true) != 0) {
    shellPrintf("Writing partition to disk.\n");
    return -1;
  }
  for (int i = 0; i < nParts && i < 4; ++i) {
    formatPartition(controller, drive, starts[i], counts[i]);
  }
  return 0;
}

int diskPart40(int controller, int drive, const ConsoleAsk& ask) {
  auto& s = diskPartSizes();
  s.size2 = 30, s.size3 = 30, s.size4 = 20;
  return diskPart(controller, drive, ask);
}

int ataMkBoot(int controller, int drive, const ConsoleAsk& ask) {
  shellPrintf("Size of MBR data is %d\n", kLoaderBytes);
  if (!rangeOk(controller, drive, true)) {
    return -1;
  }
  if (controller == 0 && drive == 0) {
    shellPrintf("ctlr 0 drive 0 is not the boot drive of the KX-7400. Continue ? (Y/N) ");
  } else {
    shellPrintf("Copy boot code to ctlr %d drive %d ? (Y/N) ", controller, drive);
  }
  std::string answer;
  if (!answerYes(ask, answer) || answer.empty()) {
    shellPrintf("Aborted. %s\n", answer.c_str());
    return -1;
  }
  std::uint8_t mbr[kSectorBytes] = {};
  transfer(controller, drive, 0, 1, mbr, false);
  std::memcpy(mbr, kLoader, kLoaderBytes);
  return transfer(controller, drive, 0, 1, mbr, true);
}

int ataBootShow(int controller, int drive) {
  std::uint8_t mbr[kSectorBytes] = {};
  if (ataRead(controller, drive, 0, 0, 1, 1, mbr) != 0) {
    shellPrintf("Unable to read from drive: %d\n", drive);
    return -1;
  }
  shellPrintf("ctrl: %d drive: %d\n Boot code:\n", controller, drive);
  dha(mbr, 446);
  shellPrintf(" Partition Table:\n             Start    End\n");
  shellPrintf(
      " Status Type DL CH CL DL CH CL StartLBA   Size   cyl  hd  sec  off\n"
      "-- ---- ---- -- -- -- -- -- -- -------- -------- ---- -- ---- ----\n");
  int bootEntry = -1;
  for (int i = 0; i < 4; ++i) {
    const std::uint8_t* e = mbr + 446 + 16 * i;
    shellPrintf("%2d 0x%02x 0x%02x %02X %02X %02X %02X %02X %02X", i, e[0], e[4], e[1], e[2], e[3], e[5], e[6], e[7]);
    std::uint32_t start = le32(e + 8);
    shellPrintf(" %08X %08X", start, le32(e + 12));
    if (e[4] != 0) {
      shellPrintf(" %4d %2d %4d %4d\n", static_cast<int>(start / (kHeads * kSectorsPerTrack)),
                  static_cast<int>((start / kSectorsPerTrack) % kHeads), static_cast<int>(start % kSectorsPerTrack + 1),
                  static_cast<int>(start));
      shellPrintf("        %s\n", decodePartType(e[4]));
    } else {
      shellPrintf("\n");
    }
    bool fat = e[4] == 0x01 || e[4] == 0x04 || e[4] == 0x06 || e[4] == 0x0B || e[4] == 0x0C || e[4] == 0x0E;
    if (e[0] == 0x80 && fat && bootEntry < 0) {
      bootEntry = i;
    }
  }
  if (bootEntry < 0) {
    char name[9] = {};
    std::memcpy(name, mbr + 3, 8);
    if (std::strncmp(name, "VXDOS", 5) == 0 || std::strncmp(name, "VXEXT", 5) == 0) {
      shellPrintf("First sector is the boot sector. %5s\n", name);
      if (le16(mbr + 22) == 0) {
        shellPrintf("This appears to be a FAT32 volume.\n");
      } else {
        shellPrintf("sectors per FAT: %d.\n", le16(mbr + 22));
      }
    }
    return 0;
  }
  const std::uint8_t* e = mbr + 446 + 16 * bootEntry;
  std::uint32_t start = le32(e + 8);
  shellPrintf("Boot sector starts at cylinder: %d, head: %d, sector:%d offset:%d\n",
              static_cast<int>(start / (kHeads * kSectorsPerTrack)),
              static_cast<int>((start / kSectorsPerTrack) % kHeads), static_cast<int>(start % kSectorsPerTrack + 1),
              static_cast<int>(start));
  std::uint8_t b[kSectorBytes] = {};
  if (transfer(controller, drive, start, 1, b, false) != 0) {
    shellPrintf("Unable to read from drive: %d\n", drive);
    return -1;
  }
  char text[12] = {};
  shellPrintf("code: %x %x %x\n", b[0], b[1], b[2]);
  std::memcpy(text, b + 3, 8);
  shellPrintf("sys ID: %s\n", text);
  shellPrintf("bytes per sector : %d\n", le16(b + 11));
  shellPrintf(" sectors/cluster : %d\n", b[13]);
  shellPrintf("  number of FATs : %d\n", b[16]);
  shellPrintf("Root dir entries : %d\n", le16(b + 17));
  shellPrintf("number of sectors: %d\n", le16(b + 19));
  shellPrintf("      media code : %d\n", b[21]);
  shellPrintf("     sectors/FAT : %d\n", le16(b + 22));
  shellPrintf("   sectors/track : %d\n", le16(b + 24));
  shellPrintf("           heads : %d\n", le16(b + 26));
  shellPrintf("  hidden sectors : %d\n", static_cast<int>(le32(b + 28)));
  shellPrintf("   total sectors : %d when sectors 0\n", static_cast<int>(le32(b + 32)));
  int ext = 36;
  if (e[4] == 0x0B || e[4] == 0x0C || e[4] == 0x0E) {
    shellPrintf(" sectors/FAT : %d FAT32\n", static_cast<int>(le32(b + 36)));
    shellPrintf("       flags : 0x%x\n", le16(b + 40));
    shellPrintf("version %x.%x\n", b[43], b[42]);
    shellPrintf("first cluster in root : %d\n", static_cast<int>(le32(b + 44)));
    shellPrintf("filesystem info sector: %d\n", le16(b + 48));
    shellPrintf("backup boot sector : %d\n", le16(b + 50));
    ext = 64;
  }
  shellPrintf("BIOS drive: 0x%x\n", b[ext]);
  shellPrintf("0x%x 0x29 if exists:\n", b[ext + 2]);
  shellPrintf("volume id : %2x%2x%2x%2x", b[ext + 3], b[ext + 4], b[ext + 5], b[ext + 6]);
  std::memcpy(text, b + ext + 7, 11);
  text[11] = '\0';
  shellPrintf("     label: %s", text);
  std::memcpy(text, b + ext + 18, 8);
  text[8] = '\0';
  shellPrintf("     Type : %s", text);
  shellPrintf(" Boot Code:\n");
  dha(b + ext + 26, 510 - (ext + 26));
  shellPrintf("Signature:%2X\n", le16(b + 510));
  return 0;
}

void dha(const std::uint8_t* buffer, int length) {
  for (int i = 0; i < length; ++i) {
    shellPrintf("%02x ", buffer[i]);
    if (i % 16 == 15) {
      for (int j = i - 15; j <= i; ++j) {
        shellPrintf("%c", buffer[j] >= 0x21 && buffer[j] <= 0x7E ? buffer[j] : '.');
      }
      shellPrintf("\n");
    }
  }
  shellPrintf("\n");
}

void printChar(const std::uint8_t* buffer, int length) {
  shellPrintf("'");
  for (int i = 0; i < length; ++i) {
    if (buffer[i] >= 0x20 && buffer[i] != 0x7F) {
      shellPrintf("%c", buffer[i]);
    }
  }
  shellPrintf("'\n");
}

void diskToolsShellAdd() {
  auto& shell = rtos::Shell::instance();
  shell.addFunction("diskPartShow", "print a disk's master boot record (ctrl, drive)", &diskPartShow);
  shell.addFunction("diskPartSize", "set partition sizes for a disk of N GB", &diskPartSize, 1, "diskPartSize gigabytes");
  shell.addFunction("ataBootShow", "print boot code and partition table (ctrl, drive)", &ataBootShow);
  auto withAnswer = [](int (*tool)(int, int, const ConsoleAsk&)) {
    return [tool](rtos::ShellCall& call) {
      return tool(static_cast<int>(call.number(0)), static_cast<int>(call.number(1)),
                  [&call](std::string& line) { return call.readLine(line); });
    };
  };
  shell.addCommand("diskPart", "partition and format a disk (ctrl, drive)", withAnswer(&diskPart));
  shell.addCommand("diskPart40", "partition a disk 30/30/20 percent (ctrl, drive)", withAnswer(&diskPart40));
  shell.addCommand("ataMkBoot", "write the boot loader into a disk's MBR (ctrl, drive)", withAnswer(&ataMkBoot));
}

}  // namespace bsp
