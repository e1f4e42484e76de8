/*
 * Sets the controls of a page for the tests in a way that makes the page's own handlers and input
 * rules run. setEveryControl goes through the page's template in order and numbers the controls
 * bound to a setting; setControl turns that number into a list position, a tick or a text. Texts
 * go through type(), as keys or as input method commits. A field that is disabled when its turn
 * comes stays untouched, so what enables it must come earlier in the template.
 */
#include "PageTestSupport.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "pages/DialogTemplate.h"

namespace pager::testing {

void type(QWidget* field, const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i].unicode() < 0x80) {
      QTest::keyClick(field, text[i].toLatin1());
      continue;
    }
    // A character outside the basic plane takes two QChars and must be committed whole. The loop
    // then skips the second one.
    const qsizetype length = text[i].isHighSurrogate() ? 2 : 1;
    QInputMethodEvent commit;
    commit.setCommitString(text.mid(i, length));
    QApplication::sendEvent(field, &commit);
    i += length - 1;
  }
}

namespace {

// A value for every bound control, different from control to control, picked as the user picks.
void setControl(QWidget* control, const ControlSpec& entry, int n, const std::map<int, int>& picks) {
  if (auto* list = qobject_cast<QComboBox*>(control)) {
    const auto pick = picks.find(entry.id);
    // For example, control 3 in a list of 10 gets (3 * 5 + 1) % 10 = 6.
    list->setCurrentIndex(pick != picks.end() ? pick->second : (n * 5 + 1) % list->count());
    // setCurrentIndex() does not emit activated(), which Qt keeps for the user's choices, so it is
    // emitted here for the handlers.
    emit list->activated(list->currentIndex());
  } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    // Clicked, so the page's handlers run; a disabled box stays as it is.
    const bool wanted = button->autoExclusive() ? entry.value == 1 : n % 2 == 0;
    // A click toggles a check box, so one that already stands as wanted is left alone.
    if (button->isChecked() != wanted) button->click();
  } else if (!control->isEnabled()) {
    return;  // nothing can be typed into it
  } else if (auto* text = qobject_cast<QPlainTextEdit*>(control)) {
    text->clear();
    text->setFocus();
    type(text, QString::fromUtf8("第%1条").arg(n));
    QTest::keyClick(text, Qt::Key_Return);
    type(text, QStringLiteral("Line two of head %1").arg(n));
  } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    edit->clear();
    edit->setFocus();
    if (entry.setting.startsWith("address["))
      type(edit, QString::number((n * 104729 + 7919) % 2097152));
    else if (entry.setting == "frequency")
      type(edit, QStringLiteral("%1.%2").arg(100 + n).arg(n, 4, 10, QLatin1Char('0')));
    else if (entry.setting == "serialNumber")
      type(edit, QStringLiteral("20260%1").arg(n, 5, 10, QLatin1Char('0')));
    else if (entry.digitsOnly)
      type(edit, "9876543210");
    else  // typing stops where the setting's bytes end
      type(edit, QString::fromUtf8("汉字%1ABCDEFGHIJKLMNOPQRSTUVWXYZ").arg(n));
  }
}

}  // namespace

void setEveryControl(TemplatePage& page, const std::map<int, int>& picks) {
  int n = 0;
  for (const ControlSpec& entry : page.pageTemplate().controls) {
    // The number grows only for bound controls, so captions and frames in the template do not
    // shift the values.
    if (!entry.setting.isEmpty()) setControl(page.control(entry.id), entry, n++, picks);
  }
}

}  // namespace pager::testing
