#include "platform/ui-qt/Glyphs.h"

#include <QPainter>
#include <QPixmap>
#include <cctype>

namespace platform::ui::qt {

namespace {

struct Entry {
  const char* key;
  QRgb color;
};

constexpr Entry kColors[] = {
    {"Error", 0xD03030}, {"Warning", 0xE0A000}, {"Information", 0x3070D0}, {"User", 0x30A060},   {"Bug", 0x805020},
    {"Flag", 0xE04040},  {"Event", 0x8040C0},   {"System", 0x607080},      {"Timer", 0x20A0A0},  {"Watch", 0x4060A0},
    {"Input", 0x40A040}, {"Menu", 0xA06040},    {"Dialog", 0x6060C0},      {"Object", 0xA04080}, {"None", 0xB0B0B0},
};

}  // namespace

QIcon glyph(const std::string& key, int initials) {
  QRgb color = 0x909090;
  for (const Entry& e : kColors)
    if (key == e.key)
      color = e.color;
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(QColor(color));
  painter.setPen(Qt::NoPen);
  painter.drawEllipse(1, 1, 14, 14);
  painter.setPen(Qt::white);
  QFont font = painter.font();
  font.setPixelSize(10);
  font.setBold(true);
  QString letters = key.empty() ? QString() : QString(QChar(key[0]));
  for (std::size_t i = 1; i < key.size() && letters.size() < initials; ++i)
    if (std::isupper(static_cast<unsigned char>(key[i])))
      letters += QChar(key[i]);
  if (letters.size() > 1)
    font.setPixelSize(8);
  painter.setFont(font);
  painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, letters);
  return QIcon(pixmap);
}

}  // namespace platform::ui::qt
