// The renderers of the simple controls: each a Qt widget whose signals call the
// model's input calls and which repaints from the model.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPalette>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QStylePainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QToolBar>

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "platform/ui-qt/Glyphs.h"
#include "platform/ui-qt/GridView.h"
#include "platform/ui-qt/KeyMap.h"
#include "platform/ui-qt/ListViewView.h"
#include "platform/ui-qt/MouseAreaView.h"
#include "platform/ui-qt/PanelViews.h"
#include "platform/ui-qt/ViewLink.h"
#include "platform/ui/Keys.h"
#include "platform/ui/controls/CheckBox.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/CommandButton.h"
#include "platform/ui/controls/Frame.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/OptionButton.h"
#include "platform/ui/controls/ProgressBar.h"
#include "platform/ui/controls/RichTextBox.h"
#include "platform/ui/controls/StatusBar.h"
#include "platform/ui/controls/TextBox.h"
#include "platform/ui/controls/Toolbar.h"

namespace platform::ui::qt {

namespace {

void setFont(QWidget* w, bool bold, double size) {
  QFont font = w->font();
  font.setBold(bold);
  if (size > 0)
    font.setPointSizeF(size);
  w->setFont(font);
}

// A caption as shown without its access key: "&x" gives "x", "&&" gives "&".
QString withoutMnemonic(const std::string& caption) {
  std::string shown;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size())
      ++i;
    shown += caption[i];
  }
  return qtText(shown);
}

// A label whose clicks go to the model.
class ClickableLabel : public QLabel {
 public:
  ClickableLabel(Label& model, QWidget* parent) : QLabel(parent), model_(model) {}

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton)
      model_.click();
  }

 private:
  Label& model_;
};

// Gives a bar the system's colours, whatever colour the form's client area takes.
void keepSystemColours(QWidget* w) {
  QPalette system = QApplication::palette();
  for (auto role : {QPalette::Window, QPalette::WindowText, QPalette::ButtonText})
    system.setColor(role, system.color(role));  // set, so the form's colours do not pass to it
  w->setPalette(system);
  w->setAutoFillBackground(true);
}

// A system colour (blue the high byte) as a style-sheet colour.
QString styleColor(int bgr) {
  return QString("rgb(%1,%2,%3)").arg(bgr & 0xFF).arg((bgr >> 8) & 0xFF).arg((bgr >> 16) & 0xFF);
}

// A widget's back and fore colours (-1 each: the form's own) as a style sheet for `selector`.
void setColours(QWidget* w, const QString& selector, int back, int fore) {
  QString style;
  if (back >= 0)
    style += "background-color:" + styleColor(back) + ";";
  if (fore >= 0)
    style += "color:" + styleColor(fore) + ";";
  // A style sheet set on a widget that shows already gives it the application's font in
  // place of the one it inherited from its form: the font is kept as the widget's own, so that
  // a caption's colour change leaves its size as it was.
  QFont font = w->font();
  if (font.pointSizeF() > 0)
    font.setPointSizeF(font.pointSizeF());
  font.setFamily(font.family());
  w->setStyleSheet(style.isEmpty() ? QString() : selector + "{" + style + "}");
  w->setFont(font);
}

std::unique_ptr<ViewLink> labelView(Label& m, QWidget* parent, std::shared_ptr<bool> alive) {
  auto* w = new ClickableLabel(m, parent);
  w->setObjectName(qtText(m.Name()));
  w->setTextFormat(Qt::PlainText);
  w->setWordWrap(true);
  w->setAlignment(Qt::AlignTop | (m.Alignment() == 1   ? Qt::AlignRight
                                  : m.Alignment() == 2 ? Qt::AlignHCenter
                                                       : Qt::AlignLeft));
  return linkView(
      m,
      [w, &m] {
        placeWidget(w, m);
        // "&" marks the access key, which moves to the label's buddy (the control after it,
        // set by the form's window); a label without one shows the caption without the mark.
        w->setProperty("caption", qtText(m.Caption()));
        w->setText(w->buddy() ? qtText(m.Caption()) : withoutMnemonic(m.Caption()));
        w->setFrameStyle(m.BorderStyle() == 1   ? QFrame::Panel | QFrame::Sunken
                         : m.BorderStyle() == 2 ? QFrame::Panel | QFrame::Raised
                                                : QFrame::NoFrame);
        w->setLineWidth(m.BorderStyle() == 2 ? 3 : 1);
        setFont(w, m.FontBold(), m.FontSize());
        // A label one line high keeps its text on that line: a text too long for it is
        // shortened in the middle (a path keeps its start and its file name), whole in the
        // tooltip, never wrapped into a second line cut by the label's edge.
        const QString whole = w->text();
        const int inner = w->contentsRect().width() - 2 * w->margin() - 2;
        const bool oneLine = w->height() < 2 * w->fontMetrics().lineSpacing();
        w->setWordWrap(!oneLine);
        w->setToolTip(QString());
        if (oneLine && !w->buddy() && w->fontMetrics().horizontalAdvance(whole) > inner) {
          w->setText(w->fontMetrics().elidedText(whole, Qt::ElideMiddle, inner));
          w->setToolTip(whole);
        }
        w->setAutoFillBackground(m.BackColor() >= 0);
        setColours(w, "QLabel", m.BackColor(), m.ForeColor());
      },
      alive);
}

// A colour's relative luminance (0 black to 1 white).
double luminance(const QColor& c) {
  auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The contrast ratio of two colours (1 to 21), from their relative luminance.
double contrast(const QColor& a, const QColor& b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A command button whose caption colour stands out little from its face (yellow or green on a
// light face, as the soft panels mark their selected buttons) draws the caption in that colour
// on a dark plate fitted to its text, so that it reads as clearly as a black one: at the
// panels' small font an outline round each letter would fill the letters' insides and gaps.
// A disabled button draws its greyed caption as the style does.
class CaptionButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

  // The plate's colour: near black, as the panels' own displays behind their light texts.
  static QColor plate() { return QColor(24, 24, 24); }

 protected:
  void paintEvent(QPaintEvent* e) override {
    QStyleOptionButton option;
    initStyleOption(&option);
    const QColor fore = option.palette.color(QPalette::ButtonText);
    const QColor face = option.palette.color(QPalette::Button);
    if (option.text.trimmed().isEmpty() || !isEnabled() || contrast(fore, face) >= 3.0) {
      QPushButton::paintEvent(e);
      return;
    }
    QStylePainter painter(this);
    const QString caption = option.text;
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    const int flags = Qt::AlignCenter | Qt::TextShowMnemonic;
    painter.setFont(font());
    const QFontMetrics metrics(font());
    // The plate covers the caption's letters, not the blanks a name is padded with.
    QRect text = metrics.boundingRect(area, flags, caption);
    if (!caption.contains('\n')) {
      const qsizetype first = caption.size() - QString(caption).remove(QRegularExpression("^\\s+")).size();
      const qsizetype last = caption.size() - QString(caption).remove(QRegularExpression("\\s+$")).size();
      text.adjust(metrics.horizontalAdvance(caption.left(first)), 0, -metrics.horizontalAdvance(caption.right(last)),
                  0);
    }
    const int padding = std::max(2, metrics.averageCharWidth() / 2);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(plate());
    painter.drawRoundedRect(QRectF(text.adjusted(-padding, -1, padding, 1).intersected(area)), 2, 2);
    painter.setPen(fore);
    painter.drawText(area, flags, caption);
  }
};

std::unique_ptr<ViewLink> buttonView(CommandButton& m, QWidget* parent, std::shared_ptr<bool> alive) {
  auto* w = new CaptionButton(parent);
  w->setObjectName(qtText(m.Name()));
  QObject::connect(w, &QPushButton::clicked, [&m] { m.click(); });
  return linkView(
      m,
      [w, &m] {
        placeWidget(w, m);
        w->setText(qtText(m.Caption()));
        w->setDefault(m.Default());
        w->setToolTip(qtText(m.ToolTipText()));
        if (m.FontSize() > 0)
          setFont(w, false, m.FontSize());
        setColours(w, "QPushButton", m.BackColor(), m.ForeColor());
      },
      alive);
}

// Keys of a text box go to the model; what it does not handle (Tab, the
// clipboard's keys) stays Qt's, and a change Qt makes is given to the model.
template <class Base>
class TextBoxWidget : public Base {
 public:
  TextBoxWidget(TextBox& model, QWidget* parent, std::shared_ptr<bool> alive)
      : Base(parent), model_(model), alive_(std::move(alive)) {}

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    const int code = modelKey(e->key());
    const bool editing = code == keys::Back || code == keys::Delete || code == keys::Left || code == keys::Right ||
                         code == keys::Home || code == keys::End || (code == keys::Return && model_.MultiLine());
    if (editing && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      model_.pressKey(code, modelShift(e->modifiers()));
      return;
    }
    QString text = e->text();
    if (!text.isEmpty() && text[0].unicode() >= 32 && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      model_.typeText(text.toStdString());
      return;
    }
    Base::keyPressEvent(e);
  }
  // The window is torn down after the form's controls and moves the focus as it goes: then
  // the text box is gone.
  void focusInEvent(QFocusEvent* e) override {
    Base::focusInEvent(e);
    if (*alive_)
      model_.focus();
  }
  void focusOutEvent(QFocusEvent* e) override {
    Base::focusOutEvent(e);
    if (*alive_)
      model_.loseFocus();
  }
  // A box of several lines shows whole lines: the height below its last whole line stays
  // empty rather than showing the top of the next one. (The viewport's own resizes come
  // here too: the margin is set once per height.)
  void resizeEvent(QResizeEvent* e) override {
    Base::resizeEvent(e);
    fitWholeLines();
  }

 public:
  // Sets the margin below the lines anew, after a resize or a new text (whose layout gives
  // the lines' pitch).
  void fitWholeLines() {
    if constexpr (std::is_same_v<Base, QPlainTextEdit>) {
      const int margin = static_cast<int>(this->document()->documentMargin());
      QTextLayout* layout = this->document()->firstBlock().layout();
      const double pitch = layout && layout->lineCount() > 0
                               ? layout->lineAt(0).height()
                               : QFontMetricsF(this->document()->defaultFont()).lineSpacing();
      const int line = std::max(1, static_cast<int>(std::ceil(pitch)));
      const int height = this->contentsRect().height();
      const int lines = (height - margin) / line;
      const int bottom = lines >= 1 ? std::max(0, height - margin - lines * line) : 0;
      if (bottom != bottomMargin_) {
        bottomMargin_ = bottom;
        this->setViewportMargins(0, 0, 0, bottom);
      }
    }
  }

 private:
  TextBox& model_;
  std::shared_ptr<bool> alive_;
  int bottomMargin_ = 0;
};

// The model's caret as a position in the widget's text, which has no "\r".
int widgetPosition(const std::string& text, int pos) {
  int shown = 0;
  for (int i = 0; i < pos && i < static_cast<int>(text.size()); ++i) shown += text[i] == '\r' ? 0 : 1;
  return shown;
}

std::unique_ptr<ViewLink> textBoxView(TextBox& m, QWidget* parent, std::shared_ptr<bool> alive) {
  if (m.MultiLine()) {
    auto* w = new TextBoxWidget<QPlainTextEdit>(m, parent, alive);
    w->setObjectName(qtText(m.Name()));
    QObject::connect(w, &QPlainTextEdit::textChanged, [w, &m] {
      QString shown = w->toPlainText();
      QString model = qtText(m.Text()).remove('\r');
      if (shown != model)
        m.SetText(shown.replace("\n", "\r\n").toStdString());
    });
    return linkView(
        m,
        [w, &m] {
          placeWidget(w, m);
          w->setReadOnly(m.Locked());
          setFont(w, false, m.FontSize());
          QString shown = qtText(m.Text()).remove('\r');
          if (w->toPlainText() != shown) {
            QSignalBlocker block(w);
            w->setPlainText(shown);
          }
          w->fitWholeLines();
          QTextCursor cursor = w->textCursor();
          cursor.setPosition(widgetPosition(m.Text(), m.SelStart()));
          cursor.setPosition(widgetPosition(m.Text(), m.SelStart() + m.SelLength()), QTextCursor::KeepAnchor);
          w->setTextCursor(cursor);
        },
        alive);
  }
  auto* w = new TextBoxWidget<QLineEdit>(m, parent, alive);
  w->setObjectName(qtText(m.Name()));
  QObject::connect(w, &QLineEdit::textEdited, [w, &m](const QString& t) {
    m.SetText(t.toStdString());
    if (w->text().toStdString() != m.Text())  // the model refused it (a masked box)
      w->setText(qtText(m.Text()));
  });
  return linkView(
      m,
      [w, &m] {
        placeWidget(w, m);
        w->setReadOnly(m.Locked());
        w->setAlignment(m.Alignment() == 1 ? Qt::AlignRight : m.Alignment() == 2 ? Qt::AlignHCenter : Qt::AlignLeft);
        w->setMaxLength(m.MaxLength() > 0 ? m.MaxLength() : 32767);
        w->setEchoMode(m.PasswordChar().empty() ? QLineEdit::Normal : QLineEdit::Password);
        if (w->text().toStdString() != m.Text())
          w->setText(qtText(m.Text()));
        if (m.SelLength() > 0)
          w->setSelection(m.SelStart(), m.SelLength());
        else
          w->setCursorPosition(m.SelStart());
      },
      alive);
}

std::unique_ptr<ViewLink> checkBoxView(CheckBox& m, QWidget* parent, std::shared_ptr<bool> alive) {
  auto* w = new QCheckBox(parent);
  w->setObjectName(qtText(m.Name()));
  QObject::connect(w, &QCheckBox::clicked, [w, &m] {
    m.click();
    w->setCheckState(m.Value() == 1 ? Qt::Checked : m.Value() == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
  });
  return linkView(
      m,
      [w, &m] {
        placeWidget(w, m);
        w->setText(qtText(m.Caption()));
        w->setCheckState(m.Value() == 1 ? Qt::Checked : m.Value() == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
      },
      alive);
}

std::unique_ptr<ViewLink> optionView(OptionButton& m, QWidget* parent, std::shared_ptr<bool> alive) {
  auto* w = new QRadioButton(parent);
  w->setObjectName(qtText(m.Name()));
  w->setAutoExclusive(false);
  QObject::connect(w, &QRadioButton::clicked, [w, &m] {
    m.click();
    w->setChecked(m.Value());
  });
  return linkView(
      m,
      [w, &m] {
        placeWidget(w, m);
        w->setText(qtText(m.Caption()));
        w->setChecked(m.Value());
      },
      alive);
}

// The keys that move a list's current item, and Enter, go to the model (its
// KeyDown may change or drop them); the rest stay Qt's.
class ListBoxWidget : public QListWidget {
 public:
  ListBoxWidget(ListBox& model, QWidget* parent) : QListWidget(parent), model_(model) {}

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    const int code = modelKey(e->key());
    const bool listKey =
        code == keys::Up || code == keys::Down || code == keys::Home || code == keys::End || code == keys::Return;
    if (listKey && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
        model_.pressKey(code, modelShift(e->modifiers())))
      return;
    QListWidget::keyPressEvent(e);
  }

 private:
  ListBox& model_;
};

std::unique_ptr<ViewLink> listBoxView(ListBox& m, QWidget* parent, std::shared_ptr<bool> alive) {
  auto* w = new ListBoxWidget(m, parent);
  w->setObjectName(qtText(m.Name()));
  QObject::connect(w, &QListWidget::itemClicked, [w, &m](QListWidgetItem* item) { m.clickItem(w->row(item)); });
  QObject::connect(w, &QListWidget::itemDoubleClicked,
                   [w, &m](QListWidgetItem* item) { m.dblClickItem(w->row(item)); });
  return linkView(
      m,
      [w, &m] {
        placeWidget(w, m);
        QStringList items;
        for (int i = 0; i < m.ListCount(); ++i) items << qtText(m.List(i));
        if (w->count() != m.ListCount() || (m.ListCount() > 0 && w->item(0)->text() != items[0]) ||
            (m.ListCount() > 0 && w->item(m.ListCount() - 1)->text() != items.back())) {
          w->clear();
          w->addItems(items);
        } else {
          for (int i = 0; i < m.ListCount(); ++i) w->item(i)->setText(items[i]);
        }
        // A click goes to the model, which decides what is selected; the widget shows its choice.
        w->setSelectionMode(m.MultiSelect() == 0 ? QAbstractItemView::SingleSelection : QAbstractItemView::NoSelection);
        if (m.MultiSelect() == 0) {
          w->setCurrentRow(m.ListIndex());
        } else {
          // Every selected item highlighted as the list's own selection colours do; the
          // current item keeps the focus frame only.
          const QPalette palette = w->palette();
          for (int i = 0; i < m.ListCount(); ++i) {
            const bool on = m.Selected(i);
            w->item(i)->setBackground(on ? palette.brush(QPalette::Highlight) : QBrush());
            w->item(i)->setForeground(on ? palette.brush(QPalette::HighlightedText) : QBrush());
          }
          w->setCurrentRow(m.ListIndex(), QItemSelectionModel::NoUpdate);
        }
      },
      alive);
}

std::unique_ptr<ViewLink> comboView(ComboBox& m, QWidget* parent, std::shared_ptr<bool> alive) {
  auto* w = new QComboBox(parent);
  w->setObjectName(qtText(m.Name()));
  QObject::connect(w, &QComboBox::activated, [&m](int index) { m.pickItem(index); });
  return linkView(
      m,
      [w, &m] {
        placeWidget(w, m);
        w->setEditable(m.Style() != 2);
        w->clear();
        for (int i = 0; i < m.ListCount(); ++i) w->addItem(qtText(m.List(i)));
        w->setCurrentIndex(m.ListIndex());
        if (m.Style() != 2)
          w->setEditText(qtText(m.Text()));
      },
      alive);
}

// A frame whose background clicks go to the model. Its caption stands a little inside its
// border, as the system drew it, so that a frame at a window's left edge does not put its
// caption on that edge.
class ClickableFrame : public QGroupBox {
 public:
  ClickableFrame(Frame& model, QWidget* parent) : QGroupBox(parent), model_(model) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter painter(this);
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    const QRect label = style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this);
    const QString caption = option.text;
    // The style keeps the caption's room in the border; a style sheet's style draws the
    // caption even without its label part, so its text is made invisible there and drawn
    // once below, moved in.
    option.subControls &= ~QStyle::SC_GroupBoxLabel;
    option.textColor = Qt::transparent;
    option.palette.setColor(QPalette::WindowText, Qt::transparent);
    painter.drawComplexControl(QStyle::CC_GroupBox, option);
    if (caption.isEmpty())
      return;
    const int inset = fontMetrics().averageCharWidth();
    QRect shifted = label.translated(std::min(inset, std::max(0, width() - label.right() - 1)), 0);
    // A light caption on a darker frame colour that stands out from it by less than 7:1 (a
    // console's olive on navy) is drawn bold: the thin strokes of the small font are blended
    // into the dark background and read fainter than their colour.
    const QColor fore = palette().color(QPalette::WindowText), back = palette().color(QPalette::Window);
    if (isEnabled() && luminance(fore) > luminance(back) && contrast(fore, back) < 7.0) {
      QFont bold = font();
      bold.setBold(true);
      painter.setFont(bold);
      shifted.setWidth(QFontMetrics(bold).horizontalAdvance(QString(caption).remove('&')) + 2);
    }
    painter.drawItemText(shifted, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, palette(), isEnabled(),
                         caption, QPalette::WindowText);
  }

  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton)
      model_.click();
    QGroupBox::mousePressEvent(e);
  }

 private:
  Frame& model_;
};

std::unique_ptr<ViewLink> frameView(Frame& m, QWidget* parent, std::shared_ptr<bool> alive, QWidget** container) {
  auto* w = new ClickableFrame(m, parent);
  w->setObjectName(qtText(m.Name()));
  *container = w;
  return linkView(
      m,
      [w, &m] {
        placeWidget(w, m);
        w->setTitle(qtText(m.Caption()));
        w->setAutoFillBackground(m.BackColor() >= 0);
        setColours(w, "QGroupBox#" + w->objectName(), m.BackColor(), m.ForeColor());
      },
      alive);
}

std::unique_ptr<ViewLink> progressView(ProgressBar& m, QWidget* parent, std::shared_ptr<bool> alive) {
  auto* w = new QProgressBar(parent);
  w->setObjectName(qtText(m.Name()));
  w->setTextVisible(false);
  return linkView(
      m,
      [w, &m] {
        placeWidget(w, m);
        w->setRange(m.Min(), m.Max());
        w->setValue(m.Value());
      },
      alive);
}

std::unique_ptr<ViewLink> statusView(StatusBar& m, QWidget* parent, std::shared_ptr<bool> alive) {
  auto* w = new QFrame(parent);
  w->setObjectName(qtText(m.Name()));
  w->setFrameShape(QFrame::StyledPanel);
  // The system's colours, whatever colour the form's client area takes.
  keepSystemColours(w);
  auto* layout = new QHBoxLayout(w);
  layout->setContentsMargins(2, 0, 2, 0);
  return linkView(
      m,
      [w, layout, &m] {
        placeWidget(w, m);
        while (QLayoutItem* item = layout->takeAt(0)) {
          delete item->widget();
          delete item;
        }
        if (m.Style() == 1) {
          layout->addWidget(new QLabel(qtText(m.SimpleText()), w));
          return;
        }
        for (int i = 1; i <= m.PanelCount(); ++i) {
          if (!m.PanelVisible(i))
            continue;
          auto* panel = new QLabel(qtText(m.PanelText(i)), w);
          panel->setToolTip(qtText(m.PanelToolTip(i)));
          panel->setFixedWidth(m.PanelWidth(i) / kTwipsPerPixel);
          panel->setFrameShape(QFrame::Panel);
          panel->setFrameShadow(QFrame::Sunken);
          layout->addWidget(panel);
        }
        layout->addStretch();
      },
      alive);
}

std::unique_ptr<ViewLink> toolbarView(Toolbar& m, QWidget* parent, std::shared_ptr<bool> alive) {
  auto* w = new QToolBar(parent);
  w->setObjectName(qtText(m.Name()));
  w->setIconSize(QSize(16, 16));
  // A button's caption (or, without one, its tool tip) stands beside its image: under it,
  // the text does not fit the height the form gives its toolbar.
  w->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  keepSystemColours(w);
  return linkView(
      m,
      [w, &m] {
        placeWidget(w, m);
        w->clear();
        for (const auto& b : m.buttons()) {
          if (b.key.empty() && b.image.empty()) {
            w->addSeparator();
            continue;
          }
          QAction* action = w->addAction(glyph(b.image), qtText(b.caption.empty() ? b.toolTipText : b.caption));
          action->setData(qtText(b.image));
          action->setToolTip(qtText(b.toolTipText));
          action->setCheckable(b.value != 0);
          action->setChecked(b.value != 0);
          action->setEnabled(b.enabled);
          action->setVisible(b.visible);
          std::string key = b.key;
          QObject::connect(action, &QAction::triggered, [&m, key] { m.clickButton(key); });
        }
        // Buttons whose texts beside their images do not fit the toolbar's width show their
        // images alone (their texts stay their tool tips), as the system's toolbars of small
        // image buttons do, rather than hiding the last buttons behind an overflow mark.
        // Only buttons without captions of their own: a caption is not a tool tip to hide.
        bool captioned = false;
        for (const auto& b : m.buttons()) captioned = captioned || (b.visible && !b.caption.empty());
        w->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        if (!captioned && w->width() > 0 && w->sizeHint().width() > w->width()) {
          w->setToolButtonStyle(Qt::ToolButtonIconOnly);
          // Alone, the images carry two initials: "IM" and "IR" where both read "I".
          for (QAction* action : w->actions())
            if (!action->isSeparator())
              action->setIcon(glyph(action->data().toString().toStdString(), 2));
        }
      },
      alive);
}

std::unique_ptr<ViewLink> richTextView(RichTextBox& m, QWidget* parent, std::shared_ptr<bool> alive) {
  auto* w = new QTextEdit(parent);
  w->setObjectName(qtText(m.Name()));
  w->setReadOnly(true);
  return linkView(
      m,
      [w, &m] {
        placeWidget(w, m);
        // One block per paragraph, indented as its first run says.
        QString html, paragraph;
        int indent = -1;
        auto endParagraph = [&] {
          html += QString("<p style=\"margin-top:0; margin-bottom:0; margin-left:%1px; white-space:pre-wrap;\">%2</p>")
                      .arg(std::max(0, indent) / kTwipsPerPixel)
                      .arg(paragraph.isEmpty() ? QString("<br>") : paragraph);
          paragraph.clear();
          indent = -1;
        };
        for (const auto& run : m.runs()) {
          const QStringList lines = qtText(run.text).remove('\r').split('\n');
          for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
              endParagraph();
            if (lines[i].isEmpty())
              continue;
            if (indent < 0)
              indent = run.indent;
            paragraph += QString("<span style=\"color:%1;%2%3\">%4</span>")
                             .arg(modelColor(run.color).name(), run.bold ? "font-weight:bold;" : "",
                                  run.underline ? "text-decoration:underline;" : "", lines[i].toHtmlEscaped());
          }
        }
        if (!paragraph.isEmpty())
          endParagraph();
        w->setHtml(html);
        // A log appended at its end shows its end, as the insertion point does.
        if (m.SelStart() > 0 && m.SelLength() == 0 && m.SelStart() == static_cast<int>(m.Text().size()))
          w->moveCursor(QTextCursor::End);
      },
      alive);
}

}  // namespace

std::unique_ptr<ViewLink> makeView(Control& c, QWidget* parent, std::shared_ptr<bool> alive, QWidget** container) {
  *container = nullptr;
  if (auto* m = dynamic_cast<Grid*>(&c)) {
    auto* w = new GridView(*m, parent, alive);
    w->setObjectName(qtText(m->Name()));
    return std::make_unique<ViewLink>(
        m->modelChanged, [w] { w->refresh(); }, alive);
  }
  if (auto* m = dynamic_cast<ListView*>(&c)) {
    auto* w = new ListViewView(*m, parent);
    w->setObjectName(qtText(m->Name()));
    return std::make_unique<ViewLink>(
        m->modelChanged, [w] { w->refresh(); }, alive);
  }
  if (auto* m = dynamic_cast<MouseArea*>(&c)) {
    auto* w = new MouseAreaView(*m, parent);
    w->setObjectName(qtText(m->Name()));
    if (dynamic_cast<PictureBox*>(m))
      *container = w;  // a picture box holds controls placed inside it
    return std::make_unique<ViewLink>(
        m->modelChanged, [w] { w->refresh(); }, alive);
  }
  if (auto* m = dynamic_cast<Label*>(&c))
    return labelView(*m, parent, alive);
  if (auto* m = dynamic_cast<CommandButton*>(&c))
    return buttonView(*m, parent, alive);
  if (auto* m = dynamic_cast<TextBox*>(&c))
    return textBoxView(*m, parent, alive);
  if (auto* m = dynamic_cast<CheckBox*>(&c))
    return checkBoxView(*m, parent, alive);
  if (auto* m = dynamic_cast<OptionButton*>(&c))
    return optionView(*m, parent, alive);
  if (auto* m = dynamic_cast<ListBox*>(&c))
    return listBoxView(*m, parent, alive);
  if (auto* m = dynamic_cast<ComboBox*>(&c))
    return comboView(*m, parent, alive);
  if (auto* m = dynamic_cast<Frame*>(&c))
    return frameView(*m, parent, alive, container);
  if (auto* m = dynamic_cast<ProgressBar*>(&c))
    return progressView(*m, parent, alive);
  if (auto* m = dynamic_cast<StatusBar*>(&c))
    return statusView(*m, parent, alive);
  if (auto* m = dynamic_cast<Toolbar*>(&c))
    return toolbarView(*m, parent, alive);
  if (auto* m = dynamic_cast<RichTextBox*>(&c))
    return richTextView(*m, parent, alive);
  return panelView(c, parent, alive, container);  // null for a timer or a resizer: they have no window
}

}  // namespace platform::ui::qt
