#pragma once
// Pager-wide settings of the header page, in the order of the field table.
// List fields hold the zero-based position of the chosen item; 255 (-1 for the two 32-bit
// lists) is a list without a selection. Check fields are 0 or 1. Texts are code-page bytes.

#include <cstddef>
#include <cstdint>
#include <string>

#include "image/DefaultPassword.h"

namespace pager {

// The image fills the rest of the logo's 20 bytes with spaces.
inline constexpr std::size_t kLogoTextBytes = 20;
inline constexpr char kLogoTextPad = ' ';

struct FunctionSettings {
  std::uint8_t language = 0;
  std::string frequency;
  std::uint8_t frequencyMode = 0;
  std::uint8_t baudRate = 1;
  std::uint8_t polarity = 0;
  std::string logoText;
  std::string serialNumber;
  std::uint8_t serialNumberInc = 0;
  std::string handwritePassword = kDefaultPassword;
  std::string otaPassword;
  std::string privatePassword = kDefaultPassword;
  std::uint8_t keyTone = 0;
  std::uint8_t dateFormat = 0;
  std::uint8_t alertTimeSet = 0;
  std::int32_t lcdContrast = 0;
  std::uint8_t pagerOffLcdOnOff = 0;
  std::uint8_t lcdTime = 0;
  std::uint8_t lcdType = 1;
  std::int32_t lowBatteryAlert = 0;
  std::uint8_t batteryType = 0;
  std::uint8_t numericDisplay = 0;
  std::uint8_t messageTitleHead = 0;
  std::uint8_t sqlTimeSet = 0;
  std::uint8_t repeatMessageOperate = 0;
  std::uint8_t messageSaveProtect = 0;
  std::uint8_t rxMessageFlashBacklight = 0;
  std::uint8_t errorMessageReceive = 0;
  std::uint8_t outOfRangeAlert = 0;
  std::uint8_t haveMessageAlert = 0;
  std::uint8_t unreadMessageAlert = 0;
  std::uint8_t messageUnreadAlertInterval = 0;
  std::uint8_t messageUnreadAlertTimes = 0;
  std::uint8_t buttonType = 0;
  std::uint8_t otaDeleteMessage = 0;
  std::uint8_t buttonMessageSave = 0;
  std::uint8_t autoDeleteMessageSet = 0;
  std::uint8_t enableDeleteDeskNo = 0;
  std::uint8_t saveMessageTotal = 0;
  std::uint8_t readMessageDisplayMode = 0;
  std::uint8_t selectZoom = 0;
  std::uint8_t wordByteMode = 0;
  std::uint8_t chineseScript = 0;
  std::uint8_t enableSelectAlertMenu = 0;
  std::uint8_t enableTurnOffPager = 0;
  std::uint8_t enableSelectZoom = 0;
  std::uint8_t enableLockMessage = 0;
  std::uint8_t enableDeleteMessageMenu = 0;
  std::uint8_t enableSetWorkingHour = 0;
  std::uint8_t enableSetPrivateTime = 0;
  std::uint8_t enableSetMotorMode = 0;
  std::uint8_t enableSetTime = 0;
  std::uint8_t enableMessageToNotebook = 0;
  std::uint8_t enableStopwatchMenu = 0;
  std::uint8_t enableLcdDisplaySelectMenu = 0;
  std::uint8_t enableTimeDisplay = 1;
  std::uint8_t enableSelectMessageAlarm = 0;
  std::uint8_t less10Messages = 0;
  std::uint8_t ota = 0;
  std::uint8_t operatePager = 0;
  std::uint8_t beepMode = 0;
  std::uint8_t onOffTimeEnable = 0;

  friend bool operator==(const FunctionSettings&, const FunctionSettings&) = default;
};

}  // namespace pager
