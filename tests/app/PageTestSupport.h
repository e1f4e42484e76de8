#pragma once
// Driving a page's controls as a user does: lists picked with the keyboard, boxes clicked with
// the space bar, texts typed, so the page's handlers and input rules work as for a technician.

#include <QAbstractButton>
#include <QComboBox>
#include <QTest>
#include <map>

#include "pages/TemplatePage.h"

namespace pager::testing {

// Moves the list's selection to `position` with Home and Down, as the keyboard does.
inline void pick(TemplatePage& page, int id, int position) {
  auto* list = page.control<QComboBox>(id);
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Home);
  for (int i = 0; i < position; ++i) QTest::keyClick(list, Qt::Key_Down);
}

inline void press(TemplatePage& page, int id) { QTest::keyClick(page.control(id), Qt::Key_Space); }

inline bool checked(const TemplatePage& page, int id) {
  return page.control<QAbstractButton>(id)->isChecked();
}

inline int position(const TemplatePage& page, int id) { return page.control<QComboBox>(id)->currentIndex(); }

// Types `text` as a keyboard and an input method would: ASCII as keys, the rest committed.
void type(QWidget* field, const QString& text);

// Gives every control of the page that edits a setting a value, different from control to
// control, as the user would: lists picked (so their handlers run), boxes checked, fields typed
// (typing stops where a setting's bytes end). `picks` chooses the positions of some lists.
void setEveryControl(TemplatePage& page, const std::map<int, int>& picks = {});

}  // namespace pager::testing
