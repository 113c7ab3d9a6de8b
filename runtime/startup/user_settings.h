#pragma once
// Small files of the user's own settings, beside Print Setup's in the
// user's configuration folder (~/.config/adressen/NAME.conf): texts by
// key. A missing or damaged file gives none.
//
//   rt::keepUserSettings("address-choice", {{"plzFrom", "80000"}});
//   std::map<std::string, std::string> kept = rt::userSettings("address-choice");

#include <map>
#include <string>

namespace rt {

std::map<std::string, std::string> userSettings(const std::string& name);
// False when they could not be kept.
bool keepUserSettings(const std::string& name, const std::map<std::string, std::string>& values);

} // namespace rt
