#include "platform/ui-qt/Glyphs.h"

#include <QPainter>
#include <QPixmap>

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

QIcon glyph(const std::string& key) {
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
  painter.setFont(font);
  painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, key.empty() ? QString() : QString(QChar(key[0])));
  return QIcon(pixmap);
}

}  // namespace platform::ui::qt
