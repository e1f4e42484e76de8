// Every page in both languages, at the scale the test runs at (CTest runs it at 1, 1.5 and 2):
// no caption's text lies on or against another control or caption, and every caption has the
// room its text needs. Chinese captions are taller and wider than the English ones the templates were
// drawn for, and a closed list is as high as the style makes it, so a caption squeezed under a
// list shows here long before a technician sees it.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>

#include "image/PagerSettings.h"
#include "pages/DialogTemplate.h"
#include "pages/PageRoster.h"
#include "pages/TemplatePage.h"

namespace pager {
namespace {

struct Placed {
  QString name;  // control number and text, for the failure message
  QRect rect;    // a caption's: the room its text takes; any other control's: its rectangle
  bool caption = false;
};

QString nameOf(const QWidget* control) {
  return QStringLiteral("%1 \"%2\"").arg(control->objectName(), controlText(control));
}

QStyleOptionButton optionOf(const QAbstractButton* box) {
  QStyleOptionButton option;
  option.initFrom(box);
  option.text = box->text();
  return option;
}

QStyle::SubElement contentsOf(const QAbstractButton* box) {
  return qobject_cast<const QCheckBox*>(box) ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents;
}

QStyle::SubElement indicatorOf(const QAbstractButton* box) {
  return qobject_cast<const QCheckBox*>(box) ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator;
}

// Where a label's lines lie in its rectangle, as its alignment puts them.
QRect inkOf(const QLabel* label) {
  const QRect whole = label->geometry();
  const int height = std::min(whole.height(), label->heightForWidth(whole.width()));
  const int lineHeight = label->fontMetrics().height();
  const int width = height > lineHeight
                        ? whole.width()
                        : std::min(whole.width(), label->fontMetrics().horizontalAdvance(label->text()));
  int x = whole.x();
  if (label->alignment() & Qt::AlignRight) x += whole.width() - width;
  if (label->alignment() & Qt::AlignHCenter) x += (whole.width() - width) / 2;
  return {x, whole.y(), width, height};
}

// A check box's or radio button's indicator and the text beside it.
QRect inkOf(const QAbstractButton* box) {
  const QStyleOptionButton option = optionOf(box);
  const QRect contents = box->style()->subElementRect(contentsOf(box), &option, box);
  const QRect text(contents.x(), contents.y(), box->fontMetrics().horizontalAdvance(box->text()),
                   contents.height());
  const QRect indicator = box->style()->subElementRect(indicatorOf(box), &option, box);
  return text.united(indicator).translated(box->pos());
}

std::optional<QRect> captionInk(const QWidget* control) {
  if (const auto* label = qobject_cast<const QLabel*>(control))
    return label->text().isEmpty() ? std::nullopt : std::optional(inkOf(label));
  if (qobject_cast<const QCheckBox*>(control) || qobject_cast<const QRadioButton*>(control))
    return inkOf(qobject_cast<const QAbstractButton*>(control));
  return std::nullopt;
}

// The text of a caption fits its rectangle: a label's wrapped lines its height, a box's text
// the room beside its indicator.
bool fits(const QWidget* control) {
  if (const auto* label = qobject_cast<const QLabel*>(control))
    return label->heightForWidth(label->width()) <= label->height();
  const auto* box = qobject_cast<const QAbstractButton*>(control);
  const QStyleOptionButton option = optionOf(box);
  const QRect room = box->style()->subElementRect(contentsOf(box), &option, box);
  return box->fontMetrics().horizontalAdvance(box->text()) <= room.width();
}

std::vector<Placed> placedControls(const TemplatePage& page) {
  std::vector<Placed> placed;
  for (QWidget* control : page.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    // A group box is a frame around its own controls, and hidden controls take no room.
    if (control->isHidden() || qobject_cast<QGroupBox*>(control)) continue;
    const std::optional<QRect> ink = captionInk(control);
    placed.push_back({nameOf(control), ink.value_or(control->geometry()), ink.has_value()});
  }
  return placed;
}

void expectRoomForEveryCaption(const TemplatePage& page) {
  const std::vector<Placed> placed = placedControls(page);
  for (std::size_t i = 0; i < placed.size(); ++i) {
    if (!placed[i].caption) continue;
    for (std::size_t j = 0; j < placed.size(); ++j) {
      if (i == j || (placed[j].caption && j < i)) continue;
      // A pixel clear all round: Chinese glyphs fill their line to the top, so a caption that
      // only touches the list above it reads as hidden under it.
      EXPECT_FALSE(placed[i].rect.adjusted(-1, -1, 1, 1).intersects(placed[j].rect))
          << placed[i].name.toStdString() << " overlaps " << placed[j].name.toStdString();
    }
  }
  for (QWidget* control : page.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (control->isHidden() || !captionInk(control)) continue;
    EXPECT_TRUE(fits(control)) << nameOf(control).toStdString() << " is cut";
    EXPECT_TRUE(page.rect().contains(control->geometry()))
        << nameOf(control).toStdString() << " leaves the page";
  }
}

struct Case {
  int tab;
  std::uint8_t language;  // 0 Chinese, 2 English
};

// What the test's name says already; without it GoogleTest prints the bytes, padding and all.
void PrintTo(const Case& c, std::ostream* out) {
  *out << pageEntry(c.tab).caption << (c.language == 0 ? " in Chinese" : " in English");
}

class PageLayout : public ::testing::TestWithParam<Case> {};

TEST_P(PageLayout, NoCaptionIsCutOrUnderAnotherControl) {
  PagerSettings settings;
  settings.function.language = GetParam().language;
  const std::unique_ptr<TemplatePage> page = makePage(pageEntry(GetParam().tab), settings);
  page->initDialog();
  page->ensureControls();
  expectRoomForEveryCaption(*page);
}

std::vector<Case> everyPageInBothLanguages() {
  std::vector<Case> cases;
  for (int tab = 0; tab < kPageCount; ++tab)
    for (const std::uint8_t language : {std::uint8_t{0}, std::uint8_t{2}}) cases.push_back({tab, language});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryPage, PageLayout, ::testing::ValuesIn(everyPageInBothLanguages()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(pageEntry(info.param.tab).caption) +
                                  (info.param.language == 0 ? "_zh" : "_en");
                         });

}  // namespace
}  // namespace pager
