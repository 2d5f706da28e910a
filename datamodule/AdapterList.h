#pragma once

#include <string>
#include <vector>

namespace vzt {

// A USB serial adapter as the communication library lists it.
struct AdapterEntry {
  std::string device;
  std::string by_id;
  std::string usb_id;
  std::string manufacturer;
  std::string product;
  std::string serial;
  std::string driver;
};

// The library's list, one adapter a line with tab-separated fields; a line with too few
// fields is skipped.
std::vector<AdapterEntry> ParseAdapterText(const std::string& text);

// The adapter a device path names (its node or its by-id name), or null.
const AdapterEntry* FindAdapterEntry(const std::vector<AdapterEntry>& adapters, const std::string& device);

// The adapter that is the same one as `known`, under whatever node it has now: by its by-id
// name, else by its USB id and serial number; one without a serial number by its node. Null
// when it is not plugged in.
const AdapterEntry* FindSameAdapter(const std::vector<AdapterEntry>& adapters, const AdapterEntry& known);

// One line of `ports`: "* " marks the adapter used last, then the device, the USB id, the
// product, the serial number, the driver and the stable name.
std::string AdapterLine(const AdapterEntry& adapter, bool used_last);

// How `info` describes the adapter: product (maker), USB id, serial number, driver.
std::string AdapterDescription(const AdapterEntry& adapter);

// The adapter the controller answered on last time, as the windows and this tool keep it
// beside the language; empty when none is kept.
std::string RememberedAdapter();
void RememberAdapter(const std::string& device);

}  // namespace vzt
