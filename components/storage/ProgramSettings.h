#pragma once

namespace vzt {

// The program's settings: one key under the current user, shared by the windows and the
// command-line tool; each value's name and its default, where it has one.
inline constexpr char kSettingsKey[] = "software\\qor srl\\VZT905";

// The interface language's index in the language library; none saved: the locale's.
inline constexpr char kLanguageSetting[] = "Language";
// Bring a lost link back by itself: 1 on, 0 off.
inline constexpr char kReconnectSetting[] = "Reconnect";
inline constexpr int kReconnectDefault = 1;
// The device of the adapter the controller answered on last, tried first next time.
inline constexpr char kAdapterSetting[] = "Adapter";
inline constexpr char kNoAdapter[] = "-";

}  // namespace vzt
