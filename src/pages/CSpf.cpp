/*
 * Keeps the function-settings page consistent while the user edits it. controlsBuilt connects the
 * controls that others depend on; most handlers store the new value in settings_ and then call
 * updateDependentControls, which decides from settings_ alone what is shown and enabled.
 * refreshPage does the same after the whole page is reloaded. A handler must therefore store
 * before it updates, or the controls would follow the old value. The settings are held by
 * reference and must outlive the page.
 */
#include "pages/CSpf.h"

#include <QAbstractButton>
#include <QComboBox>

#include "pages/ControlValue.h"

namespace pager {

namespace {

// Control numbers within template 133; they must match the numbers in that template.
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

// Positions in the language list, which is also how settings_.language is stored, so reordering
// the list would break these.
constexpr std::uint8_t kChinese = 0;
constexpr std::uint8_t kKorea = 1;
constexpr std::uint8_t kDutch = 11;
// A position in the frequency-mode list.
constexpr std::uint8_t kPll = 1;

}  // namespace

CSpf::CSpf(FunctionSettings& settings, std::function<void()> languageChosen, QWidget* parent)
    : SettingsPage(
          133, [&settings](std::string_view path) { return resolveSetting(settings, path); },
          settings.language, parent),
      settings_(settings),
      languageChosen_(std::move(languageChosen)) {}

void CSpf::controlsBuilt() {
  SettingsPage::controlsBuilt();
  connectList(kLanguageList, &CSpf::languageSelected);
  connectList(kFrequencyModeList, &CSpf::frequencyModeSelected);
  connectList(kLowBatteryList, &CSpf::lowBatteryAlertSelected);
  connectList(kOperatePagerList, &CSpf::operatePagerSelected);
  connectList(kOtaList, &CSpf::otaSelected);
  connectBox(kSelectZoomBox, &CSpf::selectZoomClicked);
  connectBox(kPrivateTimeBox, &CSpf::privateTimeClicked);
  connectBox(kWorkingHourBox, &CSpf::workingHourClicked);
  connectBox(kOnOffDisableRadio, &CSpf::onOffTimeClicked);
  connectBox(kOnOffEnableRadio, &CSpf::onOffTimeClicked);
}

// The activated signal comes from a user's choice, not from setCurrentIndex, so filling the lists
// during a refresh does not run the handlers.
void CSpf::connectList(int id, void (CSpf::*handler)(int)) {
  connect(control<QComboBox>(id), &QComboBox::activated, this, handler);
}

void CSpf::connectBox(int id, void (CSpf::*handler)()) {
  connect(control<QAbstractButton>(id), &QAbstractButton::clicked, this, handler);
}

// The generic refresh has shown every setting in the page's order; what follows it depends on
// what the lists now show.
void CSpf::refreshPage() {
  enableControl(kFrequencyEdit, settings_.frequencyMode == kPll);
  // A language the list does not have is stored as none from now on.
  settings_.language = static_cast<std::uint8_t>(controlNumber(control(kLanguageList)));
  // With no selection, controlNumber's -1 has become 255, which equals none of the language
  // constants: both script lists and the Dutch-only controls are then hidden.
  showScriptLists();
  updateDependentControls();
}

void CSpf::updateDependentControls() {
  const bool dutch = settings_.language == kDutch;
  for (const int id : {kOperatePagerLabel, kPrivatePasswordLabel, kOperatePagerList, kPrivatePasswordEdit})
    showControl(id, dutch);
  // Must precede the password lines below, which read operatePager. Switching from Dutch with
  // operatePager 1 to another language sets it to 0, so the password controls end up disabled as
  // well as hidden.
  if (!dutch) settings_.operatePager = 0;

  enableControl(kZoomList, settings_.enableSelectZoom != 1);
  enableControl(kZoomLabel, settings_.enableSelectZoom != 1);

  const bool batteryAlert = settings_.lowBatteryAlert != 0;
  enableControl(kOnOffDisableRadio, batteryAlert);
  enableControl(kOnOffEnableRadio, batteryAlert);
  // The times need both conditions: with the alert on and onOffTimeEnable 0, the radio buttons can
  // be used but the times cannot.
  for (const int id : kOnOffTimeControls) enableControl(id, batteryAlert && settings_.onOffTimeEnable == 1);

  enableControl(kPrivatePasswordEdit, settings_.operatePager != 0);
  enableControl(kPrivatePasswordLabel, settings_.operatePager != 0);
}

void CSpf::languageSelected(int position) {
  settings_.language = static_cast<std::uint8_t>(position);
  // Called after the language is stored, so the callback finds the new one in the settings. An
  // empty function is skipped, as calling it would throw.
  if (languageChosen_) languageChosen_();
  updateDependentControls();
  showScriptLists();
}

// Works from the position just chosen because this handler does not store it; refreshPage uses
// settings_.frequencyMode instead.
void CSpf::frequencyModeSelected(int position) { enableControl(kFrequencyEdit, position == kPll); }

void CSpf::lowBatteryAlertSelected(int position) {
  settings_.lowBatteryAlert = position;
  updateDependentControls();
}

void CSpf::operatePagerSelected(int position) {
  settings_.operatePager = static_cast<std::uint8_t>(position);
  updateDependentControls();
}

void CSpf::otaSelected(int position) {
  settings_.ota = static_cast<std::uint8_t>(position);
  updateDependentControls();
}

void CSpf::selectZoomClicked() {
  settings_.enableSelectZoom = static_cast<std::uint8_t>(controlNumber(control(kSelectZoomBox)));
  updateDependentControls();
}

// Private time and working hours exclude each other: the box just checked wins.
void CSpf::privateTimeClicked() {
  // Unchecking this box leaves the other as it is. Changing the other from code emits no clicked
  // signal, so workingHourClicked does not run in turn.
  if (controlNumber(control(kPrivateTimeBox)) && controlNumber(control(kWorkingHourBox)))
    setControlNumber(control(kWorkingHourBox), 0);
  takeExclusiveTimes();
}

void CSpf::workingHourClicked() {
  if (controlNumber(control(kWorkingHourBox)) && controlNumber(control(kPrivateTimeBox)))
    setControlNumber(control(kPrivateTimeBox), 0);
  takeExclusiveTimes();
}

void CSpf::takeExclusiveTimes() {
  // Both values are read back from the boxes, since the click may have changed the two of them.
  settings_.enableSetPrivateTime = static_cast<std::uint8_t>(controlNumber(control(kPrivateTimeBox)));
  settings_.enableSetWorkingHour = static_cast<std::uint8_t>(controlNumber(control(kWorkingHourBox)));
  updateDependentControls();
}

void CSpf::onOffTimeClicked() {
  // Both radio buttons lead here, and the state of the disable button alone decides: checked gives
  // 0, otherwise 1.
  settings_.onOffTimeEnable = controlNumber(control(kOnOffDisableRadio)) ? 0 : 1;
  updateDependentControls();
}

void CSpf::showScriptLists() {
  showControl(kWordByteList, settings_.language == kKorea);
  showControl(kChineseScriptList, settings_.language == kChinese);
}

void CSpf::showControl(int id, bool shown) { control(id)->setVisible(shown); }

void CSpf::enableControl(int id, bool enabled) { control(id)->setEnabled(enabled); }

}  // namespace pager
