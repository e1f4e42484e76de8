#pragma once
// The settings a page's controls edit, named in its template by their paths in the field
// schema. Every kind of control a page needs is bound here, so a page writes no code for its
// plain lists, check boxes, radio buttons and fields:
// - a list shows its setting by position (plus the template's offset); no selection stores 255,
//   or -1 in a 32-bit setting, and a value the list does not have shows no selection;
// - a check box is 0 or 1;
// - radio buttons bound to one setting each stand for their value; the last of them also stands
//   for every value none of the others has;
// - an edit shows a number in decimal (an empty field stores 0) or a code-page text within its
//   setting's bytes, without the padding the image adds (see TextSpec); a multi-line edit shows
//   a message-head text slot, line breaks as CR LF.
// Paths are resolved when the page is made: a path that names no setting, or a setting the
// control cannot show, stops the program with the template, the control and the path named.

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "image/CodePage.h"
#include "image/SettingPath.h"
#include "pages/InputHint.h"
#include "pages/SettingValidators.h"

class QAbstractButton;
class QWidget;

namespace pager {

struct ControlSpec;
struct DialogTemplate;
class ControlTable;

// The page's settings group, as resolveSetting reaches into it.
using SettingResolver = std::function<std::optional<SettingTarget>(std::string_view path)>;

class SettingBindings {
 public:
  SettingBindings(const DialogTemplate& dialog, const SettingResolver& resolve, CodePage codePage = {});
  // Bindings point at one another.
  SettingBindings(const SettingBindings&) = delete;
  SettingBindings& operator=(const SettingBindings&) = delete;

  // Ties the bindings to the page's controls, once they are built, and gives the bound edits
  // their input rules; a message-head text also stays within what `headTextKept` says the pager
  // keeps of it.
  void attach(const ControlTable& controls, const InputHints& hints,
              const TypedBytesLimit::KeptBytes& headTextKept = {});

  // Settings into the controls, and back, in the template's orders.
  void refresh();
  void store();

  // An edited text the last store could not take whole: from `character` on, which the code
  // page cannot hold, its setting has nothing of it.
  struct UnstorableText {
    QString path;  // of the setting, as the template names it
    QString character;
  };
  const std::vector<UnstorableText>& unstorableTexts() const { return unstorable_; }

 private:
  enum class Kind { list, check, radio, decimal, text, headText };

  struct Binding {
    const ControlSpec* entry = nullptr;
    std::size_t index = 0;  // of the control in the template
    Kind kind = Kind::list;
    SettingTarget target;
    QWidget* control = nullptr;
    // Radio buttons: the others bound to the same setting; whether this one stands for the
    // values none of them has.
    std::vector<const Binding*> otherRadios;
    bool radioFallback = false;
    // Texts: what the control held right after it was last refreshed and the bytes it came
    // from, which an unchanged text stores again as they were, even where they are no text in
    // the code page.
    QString shownText;
    std::string shownBytes;
  };

  std::vector<Binding*> ordered(const DialogTemplate& dialog, const std::vector<int>& ids, bool everyOne);
  void linkRadios();
  void refresh(Binding& binding) const;
  void store(Binding& binding);
  void showText(Binding& binding, const std::string& bytes, bool lineBreaksAsCrLf) const;
  std::string storedText(const Binding& binding, std::size_t maxBytes, bool lineBreaksAsCrLf);

  CodePage codePage_;
  std::vector<Binding> bindings_;  // template order
  std::vector<Binding*> refreshOrder_;
  std::vector<Binding*> storeOrder_;
  std::vector<UnstorableText> unstorable_;
};

}  // namespace pager
