#pragma once
// The function page: the pager-wide function settings.

#include <functional>

#include "image/FunctionSettings.h"
#include "pages/SettingsPage.h"

namespace pager {

class FunctionPage : public SettingsPage {
 public:
  // `languageChosen` runs whenever the user picks a language in the list.
  FunctionPage(int templateId, FunctionSettings& settings, std::function<void()> languageChosen,
               QWidget* parent = nullptr);

  // Shows, hides, enables and disables the controls that depend on other settings.
  void updateDependentControls();

 protected:
  void controlsBuilt() override;
  void refreshPage() override;

 private:
  void connectList(int id, void (FunctionPage::*handler)(int));
  void connectBox(int id, void (FunctionPage::*handler)());
  void languageSelected(int position);
  void frequencyModeSelected(int position);
  void lowBatteryAlertSelected(int position);
  void operatePagerSelected(int position);
  void otaSelected(int position);
  void selectZoomClicked();
  void privateTimeClicked();
  void workingHourClicked();
  void onOffTimeClicked();
  void takeExclusiveTimes();
  void showScriptLists();
  void showControl(int id, bool shown);
  void enableControl(int id, bool enabled);

  FunctionSettings& settings_;
  std::function<void()> languageChosen_;
};

}  // namespace pager
