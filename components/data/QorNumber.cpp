/*
 * A numeric serial item keeps one raw controller value in raw_. It reads and writes that value
 * over the connection's link as a single value, a vector element, a matrix element or an address,
 * and converts it through the base class. Reads run Reload → TransferRead under the connection's
 * lock. Writes run SetData → ConvertValueToHeldEcu → SetDataInEcu → TransferWrite, each wrapped by
 * the before/after dispatchers. Without a loaded library the value lives only in raw_, and both
 * paths succeed locally. A file keeps either the raw integer or a user value that converts back to
 * the same raw value.
 */
#include <cmath>
#include <mutex>

#include "components/comm/QorConnection.h"
#include "components/data/FileValue.h"
#include "components/data/SerialData.h"
#include "components/storage/CustomIniFile.h"
#include "platform/NumberText.h"

namespace vzt {

TQorNumber::TQorNumber(Component* owner) : TQorSerialData(owner, 0, sdNumber) { AllocateMemory(); }

TQorNumber::TQorNumber(Component* owner, int serialCode, int row, int col)
    : TQorSerialData(owner, serialCode, sdNumber) {
  // Negative indexes are not stored, so the index fields keep their initial values.
  if (row >= 0) row_index_ = row;
  if (col >= 0) col_index_ = col;
  AllocateMemory();
}

void TQorNumber::AllocateMemory() {
  raw_ = 0;
  DefaultValue = 0;
}

// ---------------------------------------------------------------- controller access

bool TQorNumber::TransferRead() {
  TSerialLink* link = Connection()->Link();
  const int code = static_cast<int>(RequestCode());
  // An address read takes precedence over the indexes. After that, a negative row means a single
  // value and a negative column a vector element; TransferWrite makes the same choice.
  if (ByAddress) return link->ReadByAddress(code, Address, &raw_);
  if (row_index_ < 0) return link->ReadValue(code, &raw_);
  if (col_index_ < 0) return link->ReadElement(code, &raw_, row_index_);
  return link->ReadMatrixElement(code, &raw_, row_index_, col_index_);
}

bool TQorNumber::TransferWrite(int raw) {
  TSerialLink* link = Connection()->Link();
  const int code = static_cast<int>(RequestCode());
  if (ByAddress) return link->WriteByAddress(code, Address, raw);
  if (row_index_ < 0) return link->WriteValue(code, raw);
  if (col_index_ < 0) return link->WriteElement(code, row_index_, raw);
  return link->WriteMatrixElement(code, row_index_, col_index_, raw);
}

bool TQorNumber::Reload() {
  // A still-valid value is not read again; Load clears valid_ to force a read.
  if (valid_) return true;
  // No library: the value lives only here.
  if (!Connection() || !Connection()->LoadDll()) return true;
  int status = 0;
  DoBeforeGetData();
  // A closed link is not read: the held raw_ counts as valid and is reported through DoGetData.
  if (Connection()->Link()->IsOpen() != 0) {
    std::lock_guard guard(Connection()->Lock());
    valid_ = TransferRead();
    status = Connection()->Link()->GetStatus();
  } else {
    valid_ = true;
  }
  if (valid_)
    DoGetData();
  else
    DoError(false);
  // A nonzero status is sent to listeners as MSG_COM_ERROR even after a successful read.
  if (status != 0) {
    DoComError(status);
    if ((status & 4) != 0) valid_ = true;  // the controller does not define it: done
  }
  return valid_;
}

bool TQorNumber::SetDataInEcu(int raw) {
  // Cleared first, so a failed write leaves the item stale and the next Reload reads it back.
  valid_ = false;
  // Without a library the value is stored locally and true is returned, yet DoError(true) still
  // runs and reports code -1.
  if (!Connection() || !Connection()->LoadDll()) {
    raw_ = raw;
    DoError(true);
    return true;
  }
  DoBeforeSetData();
  {
    std::lock_guard guard(Connection()->Lock());
    valid_ = TransferWrite(raw);
  }
  // raw_ changes only after the link accepted the write, so a failed write keeps the previous
  // value.
  if (valid_) {
    raw_ = raw;
    DoSetData();
  } else {
    DoError(true);
  }
  return valid_;
}

// ---------------------------------------------------------------- values

bool TQorNumber::GetData(double* out) {
  BackupData();
  const bool ok = Reload();
  // On failure RestoreBackup runs before the conversion, so out still receives a value when false
  // is returned.
  if (!ok) RestoreBackup();
  if (out) *out = ConvertValueToUser(raw_);
  return ok;
}

double TQorNumber::GetDouble() {
  double v = 0;
  GetData(&v);
  return v;
}

// Adds 0.5 before truncating: 2.5 gives 3, 2.4 gives 2.
int TQorNumber::GetInt() { return TruncateToInt(GetDouble() + 0.5); }

bool TQorNumber::SetData(double user) {
  // Recorded first, so every return path, the refusals included, leaves the attempted value in
  // last_set_data_.
  last_set_data_ = {user};
  // A read-only item refuses the write but still sends MSG_DATA_CHANGED, so listeners can re-read
  // the value that stayed.
  if (ReadOnly) {
    NotifyData(MSG_DATA_CHANGED, AsWParam(this), 0);
    return false;
  }
  bool clampedToByte = false;
  // Passing &raw_ lets a partial-mask item merge into the current byte; clampedToByte tells
  // whether the raw value was clamped into the item's range.
  const int raw = ConvertValueToHeldEcu(user, &raw_, &clampedToByte);
  // A value the conversion cannot express (not in the table, zero denominator) is never
  // sent: its error code would land in the controller as a garbage byte.
  if (raw == kNotInTable || raw == kZeroDenominator) {
    NotifyData(MSG_DATA_CHANGED, AsWParam(this), 0);
    return false;
  }
  // Judged before the write: its handlers may move the limits.
  SetDataOutcome outcome{user, false, BeyondLimits(user), clampedToByte};
  outcome.written = SetDataInEcu(raw);
  last_set_data_ = outcome;
  return outcome.written;
}

bool TQorNumber::SetEcuData(int raw) {
  if (ReadOnly) return false;
  // With a partial mask only the masked bits change: for mask 0x0F, a held 0xA3 and raw 0x07, the
  // byte written is 0xA7. The current byte is loaded first with notifications off, and a failed
  // load writes nothing.
  if (DataMask() != FullMask()) {
    SetNotifyEnabled(false);
    const bool ok = Load();
    SetNotifyEnabled(true);
    if (!ok) return false;
    raw = (raw_ & ~DataMask()) | (raw & DataMask());
  }
  return SetDataInEcu(raw);
}

void TQorNumber::InitData(const int* raw) {
  // Null is ignored. The given raw value is marked valid, so the next Reload returns without
  // reading.
  if (!raw) return;
  raw_ = *raw;
  valid_ = true;
}

void TQorNumber::UpdateData(const void* buffer) {
  if (!buffer) return;
  DoBeforeGetData();
  // ReadRaw takes one or two little-endian bytes by DataLength and sign-extends signed items;
  // valid_ is left as it is.
  raw_ = ReadRaw(static_cast<const unsigned char*>(buffer));
  DoGetData();
}

bool TQorNumber::ResetDefault(bool toEcu) {
  // With &raw_, a partial-mask item loads the controller's byte to merge the default into it.
  const int raw = ConvertValueToEcu(DefaultValue, &raw_);
  // A default the conversion cannot express (0 RPM as a period) leaves the held value: its
  // error code, cut to a byte, would read back as an unrelated value (900 RPM).
  if (raw != kNotInTable && raw != kZeroDenominator) raw_ = raw;
  bool result = true;
  // Loaded calls this with toEcu false, so loading a resource sets raw_ only. Listeners are
  // notified only when the write, if any, succeeded.
  if (toEcu) result = SetDataInEcu(raw_);
  if (result) NotifyData(MSG_DATA_CHANGED, AsWParam(this), 0);
  return result;
}

// ---------------------------------------------------------------- indexes

TNumberType TQorNumber::GetNumberType() const {
  if (row_index_ < 0) return ntSingle;
  if (col_index_ < 0) return ntVectorElement;
  return ntMatrixElement;
}

void TQorNumber::SetNumberType(TNumberType type) {
  // Switching to a vector or matrix element keeps existing indexes and starts absent ones at 0;
  // switching to single drops both.
  switch (type) {
    case ntSingle:
      row_index_ = col_index_ = -1;
      break;
    case ntVectorElement:
      col_index_ = -1;
      if (row_index_ < 0) row_index_ = 0;
      break;
    case ntMatrixElement:
      if (row_index_ < 0) row_index_ = 0;
      if (col_index_ < 0) col_index_ = 0;
      break;
  }
}

void TQorNumber::SetIndexRow(int row) {
  // Ignored on a single value, so Type must be set before RowIndex for the row to take effect.
  // Likewise ColIndex is taken only by a matrix element.
  if (row >= 0 && row_index_ >= 0) row_index_ = row;
}

void TQorNumber::SetIndexCol(int col) {
  if (col >= 0 && row_index_ >= 0 && col_index_ >= 0) col_index_ = col;
}

// ---------------------------------------------------------------- files

std::string TQorNumber::FileKey() const {
  // The indexes are appended to the key: FileKeyName "K" gives "K2" for row 2 of a vector and
  // "K2_5" for row 2, column 5 of a matrix.
  switch (GetNumberType()) {
    case ntSingle:
      return FileKeyName;
    case ntVectorElement:
      return FileKeyName + std::to_string(row_index_);
    case ntMatrixElement:
      return FileKeyName + std::to_string(row_index_) + "_" + std::to_string(col_index_);
  }
  return FileKeyName;
}

std::optional<bool> TQorNumber::FileNamesVerdict() const {
  // With both names empty the item is not stored, which counts as success. With exactly one empty
  // the call fails. nullopt lets the caller go on.
  if (FileKeyName.empty() && FileSection.empty()) return true;
  if (FileKeyName.empty() || FileSection.empty()) return false;
  return std::nullopt;
}

bool TQorNumber::WriteToFile(TCustomIniFile* ini) {
  if (auto verdict = FileNamesVerdict()) return *verdict;
  if (!ini) return false;
  // FileValueOf picks a user number that converts back to raw_; without StoreUserValue the raw
  // integer is written as it is.
  if (StoreUserValue)
    ini->WriteFloat(FileSection, FileKey(), FileValueOf(*this, raw_));
  else
    ini->WriteInteger(FileSection, FileKey(), raw_);
  return true;
}

bool TQorNumber::ReadUserValueFromFile(TCustomIniFile* ini, const std::string& key) {
  // Reading with two different defaults detects an entry that is missing or unparseable: a number
  // reads the same both times, while anything else returns 0.0 and then 1.0.
  const double a = ini->ReadFloat(FileSection, key, 0.0);
  const double b = ini->ReadFloat(FileSection, key, 1.0);
  if (a != b) return false;  // not a number
  // The old mode sets raw_ from the conversion and writes nothing to the controller.
  if (OldReadFileMode) {
    raw_ = ConvertValueToEcu(a, &raw_);
    NotifyData(MSG_DATA_CHANGED, AsWParam(this), 0);
    return true;
  }
  const bool result = SetData(a);
  if (!result) NotifyData(MSG_DATA_CHANGED, AsWParam(this), 0);
  return result;
}

bool TQorNumber::ReadRawValueFromFile(TCustomIniFile* ini, const std::string& key) {
  const int a = ini->ReadInteger(FileSection, key, 0);
  const int b = ini->ReadInteger(FileSection, key, 1);
  if (a != b) return false;
  if (OldReadFileMode) {
    raw_ = a;
    NotifyData(MSG_DATA_CHANGED, AsWParam(this), 0);
    return true;
  }
  // SetEcuData merges a partial mask into the controller's current byte before writing.
  const bool result = SetEcuData(a);
  if (!result) NotifyData(MSG_DATA_CHANGED, AsWParam(this), 0);
  return result;
}

bool TQorNumber::ReadFromFile(TCustomIniFile* ini) {
  if (auto verdict = FileNamesVerdict()) return *verdict;
  if (!ini) return false;
  const std::string key = FileKey();
  // A missing key fails and leaves the held value untouched.
  if (!ini->ValueExists(FileSection, key)) return false;
  return StoreUserValue ? ReadUserValueFromFile(ini, key) : ReadRawValueFromFile(ini, key);
}

// ---------------------------------------------------------------- resource properties

bool TQorNumber::SetProperty(std::string_view name, const PropertyValue& value) {
  using T = TQorNumber;
  static const PropertyTable<T> properties = {
      {"Type", IntProperty(&T::SetNumberType)},
      {"RowIndex", IntProperty(&T::SetIndexRow)},
      {"ColIndex", IntProperty(&T::SetIndexCol)},
      {"ByAddress", [](T& t, const PropertyValue& v) { return PropertyAsBool(v, t.ByAddress); }},
      {"Address", [](T& t, const PropertyValue& v) { return PropertyAsInt(v, t.Address); }},
      {"DefaultValue",
       [](T& t, const PropertyValue& v) { return PropertyAsDouble(v, t.DefaultValue); }},
      {"Connection", ReferenceProperty<T, TQorConnection>(&T::SetConnection)},
      {"FileSection", [](T& t, const PropertyValue& v) {
         // Only a string is taken; any other kind of value is rejected with false.
         const auto* s = std::get_if<std::string>(&v);
         if (s) t.FileSection = *s;
         return s != nullptr;
       }},
      {"FileKeyName", [](T& t, const PropertyValue& v) {
         const auto* s = std::get_if<std::string>(&v);
         if (s) t.FileKeyName = *s;
         return s != nullptr;
       }},
      {"StoreUserValue",
       [](T& t, const PropertyValue& v) { return PropertyAsBool(v, t.StoreUserValue); }},
      {"ReadOnly", [](T& t, const PropertyValue& v) { return PropertyAsBool(v, t.ReadOnly); }},
      {"BeforeSetData", EventProperty(&T::BeforeSetData)},
      {"BeforeGetData", EventProperty(&T::BeforeGetData)},
      {"OnSetData", EventProperty(&T::OnSetData)},
      {"OnGetData", EventProperty(&T::OnGetData)},
      {"OnError", EventProperty(&T::OnError)},
  };
  // Apply returns nullopt for a name missing from the table, which then falls through to the base
  // class's properties.
  if (auto taken = properties.Apply(*this, name, value)) return *taken;
  return TQorSerialData::SetProperty(name, value);
}

}  // namespace vzt
