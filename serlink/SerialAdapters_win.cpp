#include "serlink/SerialAdapters.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// initguid.h first, so that devguid.h defines the class GUID here.
// clang-format off
#include <initguid.h>
#include <devguid.h>
// clang-format on
#include <cfgmgr32.h>
#include <setupapi.h>

#include "platform/WinText.h"
#include "serlink/ComPortAdapters.h"

namespace vzt {

namespace {

// Enough to climb from a COM port through a USB interface and a vendor's bus to the device.
constexpr int kParentLevels = 3;
// Bigger than any property of a port; a larger answer is not believed.
constexpr DWORD kMaxPropertyBytes = 64 * 1024;
constexpr DWORD kMaxValueChars = 256;

// A device property as stored: REG_SZ or REG_MULTI_SZ, in UTF-16 with its terminators.
std::wstring PropertyText(HDEVINFO devices, SP_DEVINFO_DATA& device, DWORD property) {
  DWORD type = 0;
  DWORD size = 0;
  SetupDiGetDeviceRegistryPropertyW(devices, &device, property, &type, nullptr, 0, &size);
  if (size == 0 || size > kMaxPropertyBytes || (type != REG_SZ && type != REG_MULTI_SZ)) return {};
  std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
  if (!SetupDiGetDeviceRegistryPropertyW(devices, &device, property, &type,
                                         reinterpret_cast<BYTE*>(text.data()), size, nullptr))
    return {};
  return text;
}

std::string Property(HDEVINFO devices, SP_DEVINFO_DATA& device, DWORD property) {
  const std::wstring text = PropertyText(devices, device, property);
  return Utf8FromWide(std::wstring_view(text.c_str()));
}

std::vector<std::string> MultiProperty(HDEVINFO devices, SP_DEVINFO_DATA& device, DWORD property) {
  const std::wstring text = PropertyText(devices, device, property);
  std::vector<std::string> items;
  for (std::size_t at = 0; at < text.size() && text[at] != L'\0';) {
    const std::wstring_view item(text.c_str() + at);
    items.push_back(Utf8FromWide(item));
    at += item.size() + 1;
  }
  return items;
}

// The name the port is opened by, from the device's own registry key.
std::string PortName(HDEVINFO devices, SP_DEVINFO_DATA& device) {
  HKEY key = SetupDiOpenDevRegKey(devices, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
  if (key == INVALID_HANDLE_VALUE) return {};
  wchar_t name[kMaxValueChars + 1] = {};
  DWORD size = kMaxValueChars * sizeof(wchar_t);
  DWORD type = 0;
  const LSTATUS status =
      RegQueryValueExW(key, L"PortName", nullptr, &type, reinterpret_cast<BYTE*>(name), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS || type != REG_SZ) return {};
  return Utf8FromWide(std::wstring_view(name));
}

std::string DeviceId(DEVINST node) {
  wchar_t id[MAX_DEVICE_ID_LEN + 1] = {};
  if (CM_Get_Device_IDW(node, id, MAX_DEVICE_ID_LEN, 0) != CR_SUCCESS) return {};
  return Utf8FromWide(std::wstring_view(id));
}

// The device's instance id, then its parents' up to the USB device it belongs to.
std::vector<std::string> InstanceIds(DEVINST node) {
  std::vector<std::string> ids{DeviceId(node)};
  for (int level = 0; level < kParentLevels; ++level) {
    DEVINST parent = 0;
    if (CM_Get_Parent(&parent, node, 0) != CR_SUCCESS) break;
    ids.push_back(DeviceId(parent));
    node = parent;
  }
  return ids;
}

ComPortRecord RecordOf(HDEVINFO devices, SP_DEVINFO_DATA& device) {
  ComPortRecord record;
  record.port_name = PortName(devices, device);
  record.friendly_name = Property(devices, device, SPDRP_FRIENDLYNAME);
  record.description = Property(devices, device, SPDRP_DEVICEDESC);
  record.manufacturer = Property(devices, device, SPDRP_MFG);
  record.service = Property(devices, device, SPDRP_SERVICE);
  record.hardware_ids = MultiProperty(devices, device, SPDRP_HARDWAREID);
  record.instance_ids = InstanceIds(device.DevInst);
  return record;
}

}  // namespace

// Windows lists every serial port, built in or on USB, as a device of the Ports class;
// root is the Linux file-system root and means nothing here.
std::vector<SerialAdapter> ListSerialAdapters(const std::string& /*root*/) {
  HDEVINFO devices = SetupDiGetClassDevsW(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT);
  if (devices == INVALID_HANDLE_VALUE) return {};
  std::vector<ComPortRecord> records;
  SP_DEVINFO_DATA device{};
  device.cbSize = sizeof device;
  for (DWORD i = 0; SetupDiEnumDeviceInfo(devices, i, &device); ++i) records.push_back(RecordOf(devices, device));
  SetupDiDestroyDeviceInfoList(devices);
  return ComPortAdapters(records);
}

}  // namespace vzt
