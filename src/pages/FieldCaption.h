#pragma once
// What a page calls one of its fields, read off the page as the technician sees it: the group
// boxes around the field (outermost first), the label heading its column, and the label before
// it on its row. "Adresse 1 › Key 1" for a message-head text, "Address 1 › Address" for an
// address, "ID › 7" for a key-set ID, "Frequency" for the frequency.

#include <QString>
#include <cstddef>

namespace pager {

struct DialogTemplate;
class ControlTable;

// The captions naming control `index` of `dialog`, as `controls` show them, joined by " › ".
QString fieldCaption(const DialogTemplate& dialog, const ControlTable& controls, std::size_t index);

}  // namespace pager
