#pragma once

namespace vzt {

class TCustomIniFile;
class TQorSerialData;

// One item's value into and out of a configuration file, with the program's own key for
// the one parameter whose file key another parameter shares.
bool WriteItemToFile(TQorSerialData& item, TCustomIniFile& ini);
bool ReadItemFromFile(TQorSerialData& item, TCustomIniFile& ini);

}  // namespace vzt
