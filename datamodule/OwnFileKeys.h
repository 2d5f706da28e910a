#pragma once

namespace vzt {

// A key of this program's own in the configuration section, written right after the key
// "NUMERO DI PASSI AL PRIMO MAGRO IN SBANANATA" that NPassiPrimoMagroPower shares with
// NPassiTestMagroPower (the shared key keeps the second one's value); it carries the first
// one's value. Other readers ignore it as an extra key.
inline constexpr const char* kOwnFileKeyPrimoMagroPower = "NUMERO DI PASSI AL PRIMO MAGRO POWER";

}  // namespace vzt

namespace vzt {

// A section of this program's own: the job the configuration was made for (customer,
// plate, vehicle, installer, notes), its values escaped to plain ASCII.
inline constexpr const char* kOwnFileJobSection = "JOB";

}  // namespace vzt
