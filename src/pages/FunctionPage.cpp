/*
 * Keeps the page's controls in step with the function settings. A user's choice reaches a handler,
 * which in most cases stores it in settings_ and then calls updateDependentControls to work out
 * afresh what is shown and enabled. The frequency mode is the exception: its handler only switches
 * the frequency field. A refresh ends in the same update, so a loaded setting and a clicked one
 * lead to the same picture.
 */
#include "pages/FunctionPage.h"

#include <QAbstractButton>
#include <QComboBox>

#include "pages/ControlValue.h"

namespace pager {

namespace {

// These numbers must match the controls of the page's template. Each one is looked up in
// controlsBuilt, either to connect it or through kGovernedControls.
enum Control : int {
  kLanguageList = 1030,
  kFrequencyModeList = 1055,
  kFrequencyEdit = 1034,
  kLowBatteryList = 1028,
  kOperatePagerList = 1038,
  kOperatePagerLabel = 1043,
  kPrivatePasswordEdit = 1025,
  kPrivatePasswordLabel = 1044,
  kOtaList = 1023,
  kSelectZoomBox = 1056,
  kZoomList = 1041,
  kZoomLabel = 1045,
  kPrivateTimeBox = 1057,
  kWorkingHourBox = 1074,
  kOnOffDisableRadio = 1061,
  kOnOffEnableRadio = 1062,
  kWordByteList = 1069,
  kChineseScriptList = 1071,
};

// The on/off time controls that follow the on/off radio buttons.
constexpr int kOnOffTimeControls[] = {1058, 1059, 1063, 1064};

// Every control the page's own code shows, hides, enables or asks.
constexpr int kGovernedControls[] = {kFrequencyEdit,
                                     kOperatePagerLabel,
                                     kPrivatePasswordEdit,
                                     kPrivatePasswordLabel,
                                     kZoomList,
                                     kZoomLabel,
                                     kWordByteList,
                                     kChineseScriptList,
                                     kOnOffTimeControls[0],
                                     kOnOffTimeControls[1],
                                     kOnOffTimeControls[2],
                                     kOnOffTimeControls[3]};

// Languages are stored as positions in the language list, so these values must follow the order of
// its items. kPll is likewise compared with both the stored mode and a list position.
constexpr std::uint8_t kChinese = 0;
constexpr std::uint8_t kKorea = 1;
constexpr std::uint8_t kDutch = 11;
constexpr std::uint8_t kPll = 1;

}  // namespace

// The resolver and the page both hold `settings` by reference, so it must outlive the page.
// `languageChosen` may be empty.
FunctionPage::FunctionPage(int templateId, FunctionSettings& settings, std::function<void()> languageChosen,
                           QWidget* parent)
    : SettingsPage(
          templateId, [&settings](std::string_view path) { return resolveSetting(settings, path); },
          settings.language, parent),
      settings_(settings),
      languageChosen_(std::move(languageChosen)) {}

void FunctionPage::controlsBuilt() {
  SettingsPage::controlsBuilt();
  connectList(kLanguageList, &FunctionPage::languageSelected);
  connectList(kFrequencyModeList, &FunctionPage::frequencyModeSelected);
  connectList(kLowBatteryList, &FunctionPage::lowBatteryAlertSelected);
  connectList(kOperatePagerList, &FunctionPage::operatePagerSelected);
  connectList(kOtaList, &FunctionPage::otaSelected);
  connectBox(kSelectZoomBox, &FunctionPage::selectZoomClicked);
  connectBox(kPrivateTimeBox, &FunctionPage::privateTimeClicked);
  connectBox(kWorkingHourBox, &FunctionPage::workingHourClicked);
  connectBox(kOnOffDisableRadio, &FunctionPage::onOffTimeClicked);
  connectBox(kOnOffEnableRadio, &FunctionPage::onOffTimeClicked);
  // The result is not needed. showControl and enableControl use what control() returns without a
  // null test, so the controls they work on are looked up here first.
  for (const int id : kGovernedControls) requiredControl(id);
}

// `activated` reports the user's pick, even of the entry already chosen, and stays silent when
// code sets the index. A refresh therefore does not run the handlers.
void FunctionPage::connectList(int id, void (FunctionPage::*handler)(int)) {
  connect(&requiredControl<QComboBox>(id), &QComboBox::activated, this, handler);
}

void FunctionPage::connectBox(int id, void (FunctionPage::*handler)()) {
  connect(&requiredControl<QAbstractButton>(id), &QAbstractButton::clicked, this, handler);
}

// The generic refresh has shown every setting in the page's order; what follows it depends on
// what the lists now show.
void FunctionPage::refreshPage() {
  // The stored mode is read here, whereas frequencyModeSelected goes by the list position.
  enableControl(kFrequencyEdit, settings_.frequencyMode == kPll);
  // A language the list does not have is stored as none from now on.
  settings_.language = static_cast<std::uint8_t>(controlNumber(control(kLanguageList)));
  // Both calls read settings_.language, so they have to come after it is taken from the list.
  showScriptLists();
  updateDependentControls();
}

// Decides from settings_ alone, so a handler must store its value before calling this. It may be
// called repeatedly.
void FunctionPage::updateDependentControls() {
  const bool dutch = settings_.language == kDutch;
  for (const int id : {kOperatePagerLabel, kPrivatePasswordLabel, kOperatePagerList, kPrivatePasswordEdit})
    showControl(id, dutch);
  // Must precede the password lines below, which read operatePager. Going from language 11 to 1
  // with operatePager at 2 stores 0 and so disables the password field as well as hiding it.
  if (!dutch) settings_.operatePager = 0;

  // The zoom list is locked while the box is checked; a stored value other than 1 leaves it
  // enabled.
  enableControl(kZoomList, settings_.enableSelectZoom != 1);
  enableControl(kZoomLabel, settings_.enableSelectZoom != 1);

  const bool batteryAlert = settings_.lowBatteryAlert != 0;
  enableControl(kOnOffDisableRadio, batteryAlert);
  enableControl(kOnOffEnableRadio, batteryAlert);
  // The times need both conditions. Turning the battery alert off disables them but leaves
  // onOffTimeEnable alone, so turning it on again brings back the earlier state.
  for (const int id : kOnOffTimeControls) enableControl(id, batteryAlert && settings_.onOffTimeEnable == 1);

  enableControl(kPrivatePasswordEdit, settings_.operatePager != 0);
  enableControl(kPrivatePasswordLabel, settings_.operatePager != 0);
}

void FunctionPage::languageSelected(int position) {
  settings_.language = static_cast<std::uint8_t>(position);
  // The language is already stored at this point, so the callback can read the new one from the
  // settings. Calling an empty std::function would throw, hence the test.
  if (languageChosen_) languageChosen_();
  updateDependentControls();
  showScriptLists();
}

// This handler does not store the mode, so the decision rests on the position: 1 enables the
// field, any other disables it.
void FunctionPage::frequencyModeSelected(int position) { enableControl(kFrequencyEdit, position == kPll); }

void FunctionPage::lowBatteryAlertSelected(int position) {
  settings_.lowBatteryAlert = position;
  updateDependentControls();
}

void FunctionPage::operatePagerSelected(int position) {
  settings_.operatePager = static_cast<std::uint8_t>(position);
  updateDependentControls();
}

void FunctionPage::otaSelected(int position) {
  settings_.ota = static_cast<std::uint8_t>(position);
  updateDependentControls();
}

void FunctionPage::selectZoomClicked() {
  settings_.enableSelectZoom = static_cast<std::uint8_t>(controlNumber(control(kSelectZoomBox)));
  updateDependentControls();
}

// Private time and working hours exclude each other: the box just checked wins.
void FunctionPage::privateTimeClicked() {
  // Both can be checked only after this box was just turned on; unchecking it leaves the other box
  // as it is.
  if (controlNumber(control(kPrivateTimeBox)) && controlNumber(control(kWorkingHourBox)))
    setControlNumber(control(kWorkingHourBox), 0);
  takeExclusiveTimes();
}

void FunctionPage::workingHourClicked() {
  if (controlNumber(control(kWorkingHourBox)) && controlNumber(control(kPrivateTimeBox)))
    setControlNumber(control(kPrivateTimeBox), 0);
  takeExclusiveTimes();
}

// Stores both boxes, because a click on one may have cleared the other.
void FunctionPage::takeExclusiveTimes() {
  settings_.enableSetPrivateTime = static_cast<std::uint8_t>(controlNumber(control(kPrivateTimeBox)));
  settings_.enableSetWorkingHour = static_cast<std::uint8_t>(controlNumber(control(kWorkingHourBox)));
  updateDependentControls();
}

// Both radio buttons lead here, and the "disable" one alone decides: checked gives 0, otherwise 1.
void FunctionPage::onOffTimeClicked() {
  settings_.onOffTimeEnable = controlNumber(control(kOnOffDisableRadio)) ? 0 : 1;
  updateDependentControls();
}

// Each list belongs to one language; with language 11, for instance, both are hidden.
void FunctionPage::showScriptLists() {
  showControl(kWordByteList, settings_.language == kKorea);
  showControl(kChineseScriptList, settings_.language == kChinese);
}

void FunctionPage::showControl(int id, bool shown) { control(id)->setVisible(shown); }

void FunctionPage::enableControl(int id, bool enabled) { control(id)->setEnabled(enabled); }

}  // namespace pager
