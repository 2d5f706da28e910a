#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vzt {

class TCustomIniFile;
class TMemIniData;
class TQorNumber;
class TSerialDataModule;
class TextBuffer;

// One parameter as one side of a comparison holds it.
struct ParameterValue {
  std::optional<int> bits;  // the parameter's bits of its byte; none when there is no byte
  std::string text;         // as shown: the file's text, or the user value
};

// A parameter whose two sides differ.
struct ParameterDifference {
  std::string name;        // component name
  std::string key;         // file key
  std::u16string caption;  // in the interface language
  std::string a, b;        // the two values as text
  std::string unit;
};

using ParameterSide = std::function<ParameterValue(TQorNumber&)>;

// The key a load takes the item's value from: the program's own key for the one parameter
// whose file key another parameter shares, when the file has it.
std::string LoadKey(TQorNumber& item, TCustomIniFile& file);
// What the item holds now (read at connect or written since, or offline the value kept).
ParameterValue HeldValue(TQorNumber& item);
// What loading `file` would write into the item: its bits as the load converts the value
// (limits off), the text as the file has it.
ParameterValue FileValue(TQorNumber& item, TCustomIniFile& file);

// The configuration parameters (those kept in the controller's memory) whose bits differ,
// in component order. A side without bits for a parameter differs when its text does.
std::vector<ParameterDifference> Differences(TSerialDataModule& module, const ParameterSide& a,
                                             const ParameterSide& b);

// A configuration file opened for reading.
class ConfigurationFile {
 public:
  // Empty error: opened. Otherwise why not, in English.
  static std::unique_ptr<ConfigurationFile> Open(const std::filesystem::path& file,
                                                 std::string& error);
  ~ConfigurationFile();
  TCustomIniFile& Ini();

 private:
  ConfigurationFile();
  std::unique_ptr<TextBuffer> buffer_;
  std::unique_ptr<TMemIniData> ini_;
};

// The differences as plain text, one parameter a line, tab-separated: caption, key, A, B, unit.
std::string DifferencesAsText(const std::vector<ParameterDifference>& differences,
                              const std::string& headingA, const std::string& headingB);

}  // namespace vzt
