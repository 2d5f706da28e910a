// The registry class against Windows' own registry (Wine's, in the test run).
#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

#include "platform/Registry.h"

using namespace vzt;

namespace {

// A key of its own for each run, removed with everything in it however the test ends.
class WinRegistryTest : public ::testing::Test {
 protected:
  // The process id keeps runs that overlap from sharing a key.
  const std::string key = "software\\qor srl\\vzt905-test-" + std::to_string(GetCurrentProcessId());
  // Widening each char on its own holds only because the key name is ASCII.
  const std::wstring wide_key = std::wstring(key.begin(), key.end());

  // The whole tree goes whether the test passed or failed; if the key was never made, the call
  // just fails.
  void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, wide_key.c_str()); }

  // What the system itself holds under the value, bypassing our class.
  DWORD SystemType(const wchar_t* name) {
    DWORD type = REG_NONE;
    // With no data buffer, only the type is asked for; a missing value leaves it REG_NONE.
    RegGetValueW(HKEY_CURRENT_USER, wide_key.c_str(), name, RRF_RT_ANY, &type, nullptr, nullptr);
    return type;
  }
};

TEST_F(WinRegistryTest, ValuesAreTheSystemsOwnAndOutliveTheKeyBeingClosed) {
  {
    Registry registry;
    ASSERT_TRUE(registry.OpenKey(key, true)) << registry.LastError();
    EXPECT_TRUE(registry.WriteInteger("Language", 2));
    EXPECT_TRUE(registry.WriteString("LastFolder", "C:\\Prove\\caffè ł ñ"));
  }
  // Integers are stored as native REG_DWORD and strings as REG_SZ, so other tools read them as
  // such.
  EXPECT_EQ(SystemType(L"Language"), static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(SystemType(L"LastFolder"), static_cast<DWORD>(REG_SZ));
  DWORD number = 0;
  DWORD size = sizeof number;
  ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, wide_key.c_str(), L"Language", RRF_RT_REG_DWORD, nullptr,
                         &number, &size),
            ERROR_SUCCESS);
  EXPECT_EQ(number, 2u);

  Registry again;
  ASSERT_TRUE(again.OpenKey(key, false));
  std::int32_t language = -1;
  std::string folder;
  // Value names match whatever their letter case.
  EXPECT_TRUE(again.ReadInteger("LANGUAGE", language));  // names ignore case
  EXPECT_EQ(language, 2);
  EXPECT_TRUE(again.ReadString("lastfolder", folder));
  EXPECT_EQ(folder, "C:\\Prove\\caffè ł ñ");
  EXPECT_EQ(again.GetDataType("Language"), RegistryDataType::Integer);
  EXPECT_EQ(again.GetDataType("LastFolder"), RegistryDataType::String);
  EXPECT_EQ(again.GetDataType("Nothing"), RegistryDataType::None);
}

TEST_F(WinRegistryTest, NegativeIntegersKeepTheirBits) {
  Registry registry;
  ASSERT_TRUE(registry.OpenKey(key, true));
  // -5 is stored as the 32-bit pattern 0xFFFFFFFB and must read back as -5.
  ASSERT_TRUE(registry.WriteInteger("Offset", -5));
  std::int32_t value = 0;
  EXPECT_TRUE(registry.ReadInteger("Offset", value));
  EXPECT_EQ(value, -5);
}

TEST_F(WinRegistryTest, ReadsOfTheOtherTypeOrOfMissingValuesFail) {
  Registry registry;
  ASSERT_TRUE(registry.OpenKey(key, true));
  ASSERT_TRUE(registry.WriteString("Language", "1"));
  std::int32_t number = 7;
  EXPECT_FALSE(registry.ReadInteger("Language", number));
  // A failed read leaves the output untouched.
  EXPECT_EQ(number, 7);
  EXPECT_NE(registry.LastError().find("Language"), std::string::npos);
  std::string text = "kept";
  EXPECT_FALSE(registry.ReadString("Missing", text));
  EXPECT_EQ(text, "kept");
  // Deleting a value that is absent fails, while deleting one that exists succeeds.
  EXPECT_FALSE(registry.DeleteValue("Missing"));
  EXPECT_TRUE(registry.DeleteValue("Language"));
  EXPECT_FALSE(registry.ValueExists("Language"));
}

TEST_F(WinRegistryTest, AMissingKeyIsOnlyMadeWhenAskedFor) {
  Registry registry;
  // Without create, a missing key fails to open, and the error names the key.
  EXPECT_FALSE(registry.OpenKey(key, false));
  EXPECT_FALSE(registry.IsOpen());
  EXPECT_NE(registry.LastError().find(key), std::string::npos);
  EXPECT_FALSE(registry.WriteInteger("Language", 1));
  // Writes with no key open fail with this fixed message.
  EXPECT_EQ(registry.LastError(), "no key is open");
  // An empty key name is refused even when create is asked for.
  EXPECT_FALSE(registry.OpenKey("", true));
  EXPECT_TRUE(registry.OpenKey(key, true));
  registry.CloseKey();
  // After CloseKey, lookups and writes fail again.
  EXPECT_FALSE(registry.ValueExists("Language"));
  EXPECT_FALSE(registry.WriteString("Language", "x"));
}

}  // namespace
