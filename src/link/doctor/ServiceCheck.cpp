// Services known to take serial adapters for their own: ModemManager probes every serial port it
// is not told to ignore, and brltty claims the adapters its rules name as braille displays.

#include <algorithm>
#include <cstdio>

#include "link/doctor/DoctorChecks.h"
#include "link/doctor/UdevRecord.h"

namespace pager {

namespace {

using Verdict = Finding::Verdict;

constexpr const char* kModemManager = "ModemManager";
constexpr const char* kBrltty = "brltty";
// Searched in this order, so a file in /etc is the one reported when several name the id.
constexpr const char* kSystemRuleFolders[] = {"/etc/udev/rules.d", "/usr/lib/udev/rules.d",
                                              "/lib/udev/rules.d"};

bool running(const DoctorFacts& facts, std::string_view name) {
  // Matches the beginning of the name, so helpers such as "brltty-x" count too. The kernel cuts
  // comm to 15 characters; a longer name to look for would not match.
  return std::any_of(facts.processes.begin(), facts.processes.end(),
                     [name](const SystemProcess& process) { return process.name.starts_with(name); });
}

bool ignoredByModemManager(const DoctorSubject& subject, const BusDevice& device) {
  const auto record = readUdevRecord(subject.system, device.deviceNumber);
  // Without a udev record the device counts as not ignored, so the finding leans towards a
  // warning.
  return record && record->properties.contains("ID_MM_DEVICE_IGNORE") &&
         record->properties.at("ID_MM_DEVICE_IGNORE") == "1";
}

Finding modemManagerFinding(const DoctorSubject& subject, const DoctorFacts& facts) {
  const bool ignored =
      std::all_of(facts.programmers.begin(), facts.programmers.end(),
                  [&subject](const BusDevice& device) { return ignoredByModemManager(subject, device); });
  // all_of is true for an empty list, so without the second test ModemManager would be said to
  // ignore a programmer that is not plugged in.
  if (ignored && !facts.programmers.empty())
    return {Verdict::ok, "ModemManager runs and ignores the programmer", {}, {}};
  // The id for the suggested rule: that of the first programmer attached, else the first id
  // configured, else the built-in one. The rule names this one id even when programmers with
  // different ids are attached.
  const UsbId id = !facts.programmers.empty() ? facts.programmers.front().id
                   : subject.ids.ids.empty()  ? kProgrammerUsbId
                                              : subject.ids.ids.front();
  char rule[160];
  // Four digits with leading zeros, as sysfs shows the ids that ATTRS compares: vendor 0x403 must
  // become "0403".
  std::snprintf(rule, sizeof rule,
                "ATTRS{idVendor}==\"%04x\", ATTRS{idProduct}==\"%04x\", ENV{ID_MM_DEVICE_IGNORE}=\"1\"",
                id.vendor, id.product);
  return {Verdict::problem,
          "ModemManager runs and may open the programmer's serial port",
          {"udev has not marked the programmer ID_MM_DEVICE_IGNORE=1"},
          {"echo '" + std::string(rule) + "' | sudo tee /etc/udev/rules.d/61-pagerprog-modemmanager.rules",
           udevTriggerCommand(id),
           "or, without modems on this machine: sudo systemctl disable --now ModemManager"}};
}

// brltty's rules name a device by PRODUCT, "vendor/product/release" in hexadecimal without leading zeros.
std::string brlttyRuleNaming(const DoctorSubject& subject, UsbId id) {
  char product[32];
  // The opening quote and the last slash pin both numbers: 0403:6001 becomes "403/6001/ with its
  // quote in front, which matches neither 1403/6001 nor 403/60010.
  std::snprintf(product, sizeof product, "\"%x/%x/", id.vendor, id.product);
  for (const char* folder : kSystemRuleFolders) {
    for (const std::string& name : subject.system.listFolder(folder)) {
      // Only files with brltty in their name are read; a rule elsewhere that names the same
      // product is not laid to brltty.
      if (name.find(kBrltty) == std::string::npos) continue;
      const std::string path = std::string(folder) + "/" + name;
      if (subject.system.readFile(path).value_or("").find(product) != std::string::npos) return path;
    }
  }
  return {};
}

Finding brlttyFinding(const DoctorSubject& subject) {
  for (const UsbId id : subject.ids.ids) {
    const std::string rule = brlttyRuleNaming(subject, id);
    // The first id claimed decides. Further ids are not reported, since the commands stop brltty
    // for all of them.
    if (rule.empty()) continue;
    return {Verdict::problem,
            "brltty runs and its udev rules claim id " + usbIdText(id),
            {rule + " takes the device for a braille display"},
            {"sudo systemctl stop brltty-udev.service brltty.service",
             "sudo systemctl mask brltty-udev.service brltty.service",
             "or, without a braille display on this machine: sudo apt remove brltty"}};
  }
  return {Verdict::ok, "brltty runs, but its udev rules claim none of the programmer's ids", {}, {}};
}

}  // namespace

// Looks at rules and records only for a service that runs. The list is never empty: with neither
// running it holds one ok finding.
std::vector<Finding> checkServices(const DoctorSubject& subject, const DoctorFacts& facts) {
  std::vector<Finding> findings;
  if (running(facts, kModemManager)) findings.push_back(modemManagerFinding(subject, facts));
  if (running(facts, kBrltty)) findings.push_back(brlttyFinding(subject));
  if (findings.empty()) findings.push_back({Verdict::ok, "neither ModemManager nor brltty runs", {}, {}});
  return findings;
}

}  // namespace pager
