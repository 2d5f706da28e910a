// The reader of user numbers (edit boxes, the command-line tool, configuration files) on
// any text, with either regional separator, and the writer it pairs with:
// - an accepted text is made only of blanks around a sign, digits, the separator and an
//   exponent, and gives a finite number;
// - what the writer makes of any finite number, the reader reads back, and writing that
//   again gives the same text (the writer's 15 digits are stable).

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzInput.h"
#include "platform/NumberText.h"

namespace {

bool OnlyNumberCharacters(std::string_view text, char separator) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  for (char c : text)
    if (!(c >= '0' && c <= '9') && c != '+' && c != '-' && c != 'e' && c != 'E' && c != separator)
      return false;
  return true;
}

void CheckWrittenTextReadsBack(double value) {
  if (!std::isfinite(value)) return;
  const std::string text = vzt::FloatToText(value);
  const std::optional<double> read = vzt::TextToFloat(text);
  FUZZ_CHECK(read.has_value());
  FUZZ_CHECK(std::fabs(*read - value) <= std::fabs(value) * 1e-14);
  FUZZ_CHECK(vzt::FloatToText(*read) == text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vzt::fuzz::FuzzInput input(data, size);
  const char separator = input.Byte() % 2 == 0 ? '.' : ',';
  vzt::SetDecimalSeparator(separator);

  const auto bits = input.Bytes(sizeof(double));
  if (bits.size() == sizeof(double)) {
    double value = 0;
    std::memcpy(&value, bits.data(), sizeof value);
    CheckWrittenTextReadsBack(value);
  }

  const std::string text = input.RestText();
  if (const std::optional<double> read = vzt::TextToFloat(text)) {
    FUZZ_CHECK(std::isfinite(*read));
    FUZZ_CHECK(OnlyNumberCharacters(text, separator));
    CheckWrittenTextReadsBack(*read);
  }
  vzt::SetDecimalSeparator('\0');
  return 0;
}
