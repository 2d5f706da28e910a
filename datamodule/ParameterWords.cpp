/*
 * Turns parameter values into words and typed words back into values, using the choice and flag
 * tables and the translator's texts, and converts the translator's UTF-16 strings to UTF-8.
 * Enumerated values pass EntryOf before any text lookup; flag bytes are described bit by bit
 * through BitCaption. ChoiceByText switches the translator's language while searching and restores
 * it before returning.
 */
#include "datamodule/ParameterWords.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "components/translator/Translator.h"
#include "datamodule/ParameterChoices.h"
#include "platform/NumberText.h"
#include "platform/StringResources.h"
#include "languages/TextIds.h"

namespace vzt {

namespace {

// The translated text, or fallback when there is no translator or the text is empty.
std::string Text(TTranslator* translator, int id, const char* fallback) {
  const std::u16string text = translator ? translator->GetString(id, 0) : std::u16string();
  return text.empty() ? std::string(fallback) : Utf8(text);
}

std::optional<int> EntryOf(std::string_view parameter, double value) {
  const auto choices = ChoicesOf(parameter);
  // Only a finite whole number inside [0, count) names an entry: with TipoTPS (6 entries) 5.0
  // gives 5, while 6, -1 and 2.5 give nothing.
  if (!choices || !std::isfinite(value) || value != std::floor(value)) return std::nullopt;
  if (value < 0 || value >= choices->count) return std::nullopt;
  return static_cast<int>(value);
}

// Lower case for the letters our languages use: Latin-1 and Latin Extended-A.
char16_t Lower(char16_t c) {
  if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return static_cast<char16_t>(c + 0x20);
  // In these Latin Extended-A runs capitals and small letters alternate, the capital on even codes
  // in the first runs and on odd codes in the second: 0x160 becomes 0x161, 0x139 becomes 0x13A.
  const bool evenUpper = (c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177);
  const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
  if ((evenUpper && c % 2 == 0) || (oddUpper && c % 2 == 1)) return static_cast<char16_t>(c + 1);
  return c;
}

std::u16string Folded(std::u16string_view text) {
  // Only spaces are trimmed, then every letter is lowered, so " Lineare " and "lineare" compare
  // equal.
  std::size_t from = 0, to = text.size();
  while (from < to && text[from] == u' ') ++from;
  while (to > from && text[to - 1] == u' ') --to;
  std::u16string out;
  for (std::size_t i = from; i < to; ++i) out += Lower(text[i]);
  return out;
}

std::u16string Utf16(std::string_view text) {
  std::u16string out;
  while (!text.empty()) {
    const Utf8Char c = DecodeUtf8Char(text);
    // A sequence the decoder cannot read empties the whole result.
    if (c.length == 0) return {};
    AppendUtf16(out, c.code_point);
    text.remove_prefix(c.length);
  }
  return out;
}

std::string BitCaption(TTranslator* translator, std::string_view parameter, int mask) {
  if (const auto id = FlagBitTextId(parameter, mask); id && translator) {
    const std::u16string text = translator->GetString(*id, 0);
    if (!text.empty()) return Utf8(text);
  }
  // Without a translated caption the bit is named by its position: mask 8 gives "bit 3".
  int bit = 0;
  while ((1 << bit) != mask) ++bit;
  return "bit " + std::to_string(bit);
}

}  // namespace

// A lone surrogate (a broken text from the language library) becomes U+FFFD, so the
// result is always valid UTF-8.
std::string Utf8(std::u16string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    // A high surrogate followed by a low one combines into one code point: D83D DE00 gives 0x10000
    // + (0x3D << 10) + 0x200 = 0x1F600, written as four bytes.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

bool IsChoiceParameter(std::string_view parameter) { return ChoicesOf(parameter).has_value(); }

bool IsOfferedChoice(std::string_view parameter, double value) { return EntryOf(parameter, value).has_value(); }

std::string ChoiceWords(TTranslator* translator, std::string_view parameter, double user) {
  const auto entry = EntryOf(parameter, user);
  if (!entry) return {};
  const std::string number = std::to_string(*entry);
  if (!translator) return number;
  const std::u16string text = translator->GetString(ChoicesOf(parameter)->first + *entry, 0);
  return text.empty() ? number : number + " (" + Utf8(text) + ")";
}

std::string ChoiceWordsOfText(TTranslator* translator, std::string_view parameter, const std::string& text) {
  const auto value = TextToFloat(text);
  const std::string words = value ? ChoiceWords(translator, parameter, *value) : std::string();
  return words.empty() ? text : words;
}

std::pair<std::string, std::string> FlagChangeWords(TTranslator* translator, std::string_view parameter,
                                                    int bitsA, int bitsB) {
  std::pair<std::string, std::string> words;
  if (FlagBitsOf(parameter).empty()) return words;
  const std::string on = Text(translator, Id(TextId::On), "on"), off = Text(translator, Id(TextId::Off), "off");
  // Only the eight low bits count; each one that differs adds "caption: on/off" to both sides, so
  // A = 5 and B = 1 give on for mask 4 in the first and off in the second.
  for (int mask = 1; mask < 0x100; mask <<= 1) {
    if (((bitsA ^ bitsB) & mask) == 0) continue;
    const std::string caption = BitCaption(translator, parameter, mask);
    const std::string separator = words.first.empty() ? "" : ", ";
    words.first += separator + caption + ": " + ((bitsA & mask) ? on : off);
    words.second += separator + caption + ": " + ((bitsB & mask) ? on : off);
  }
  return words;
}

std::string FlagWords(TTranslator* translator, std::string_view parameter, int bits) {
  if (FlagBitsOf(parameter).empty()) return {};
  std::string set;
  // Only masks in the table are named; 18 on FlagConfigurazione sets none of them and gives "18
  // (-)".
  for (const FlagBitText& bit : FlagBitsOf(parameter))
    if (bits & bit.mask) set += (set.empty() ? "" : ", ") + BitCaption(translator, parameter, bit.mask);
  return std::to_string(bits) + " (" + (set.empty() ? "-" : set) + ")";
}

std::optional<int> ChoiceByText(TTranslator* translator, std::string_view parameter, std::string_view text) {
  const auto choices = ChoicesOf(parameter);
  if (!choices || !translator) return std::nullopt;
  const std::u16string wanted = Folded(Utf16(text));
  // All spaces or an undecodable text match nothing.
  if (wanted.empty()) return std::nullopt;
  const int kept = translator->Language();
  std::optional<int> found;
  // Languages are tried from index 0 and entries in list order; the first match ends both loops,
  // and the original language is set back in every case.
  for (int language = 0; language < translator->LanguageCount() && !found; ++language) {
    translator->SetLanguage(language);
    for (int entry = 0; entry < choices->count && !found; ++entry)
      if (Folded(translator->GetString(choices->first + entry, 0)) == wanted) found = entry;
  }
  translator->SetLanguage(kept);
  return found;
}

std::string ControllerDescription(TTranslator* translator, std::span<const unsigned char> record) {
  if (record.size() < 6) return {};
  // When byte 1 is 3 the identification comes from bytes 4 and 5, otherwise from bytes 1 and 2.
  const bool later = record[1] == 3;
  const int first = later ? record[4] : record[1], second = later ? record[5] : record[2];
  std::uint32_t serial = 0;
  // Bytes 12 to 15, those present, form the serial big-endian: 0, 0, 1, 2 gives 258.
  for (std::size_t i = 12; i < 16 && i < record.size(); ++i) serial = (serial << 8) | record[i];
  std::string text = Text(translator, Id(TextId::ControllerIdentity), "kind %1, identification %2/%3, serial %4");
  const std::string values[] = {std::to_string(record[0]), std::to_string(first), std::to_string(second),
                                std::to_string(serial)};
  // Each placeholder's first occurrence is replaced by its value; a placeholder missing from the
  // translated text is skipped.
  for (int i = 3; i >= 0; --i) {
    const std::string mark = "%" + std::to_string(i + 1);
    if (const auto at = text.find(mark); at != std::string::npos) text.replace(at, mark.size(), values[i]);
  }
  return text;
}

}  // namespace vzt
