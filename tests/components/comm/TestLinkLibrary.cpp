// A stand-in communication library, built several times with different versions, with
// exports left out or the optional device query added, so the connection can be tested
// through the real loader.

#include <cstring>

#include "components/comm/SerialLink.h"

#ifdef _WIN32
#define VZT_EXPORT extern "C" __declspec(dllexport)
#else
#define VZT_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

using Recorder = void (*)(const char* call);
// There is one recorder per loaded copy of the library; while it is null, calls are not recorded.
Recorder recorder = nullptr;

void Record(const char* call) {
  if (recorder) recorder(call);
}

// Only the lifecycle calls are recorded. Every read and write fails, and GetStatus returns a fixed
// value.
class RecordingLink final : public vzt::TSerialLink {
 public:
  int GetPort() override { return 4; }
  void SetupBegin(int) override { Record("SetupBegin"); }
  void SelectPort(int) override { Record("SelectPort"); }
  void ReleaseLink() override { Record("ReleaseLink"); }
  int IsOpen() override { return open_ ? 1 : 0; }
  // open_ makes IsOpen report 1, which the unload tests expect to lead to Close rather than
  // ReleaseLink.
  int Open() override {
    Record("Open");
    open_ = true;
    return 1;
  }
  void Close() override {
    Record("Close");
    open_ = false;
  }
  int GetStatus() override { return 0x10; }
  void UseDefaultMode() override {}
  void UseAlternateMode() override {}
  bool ReadValue(int, int*) override { return false; }
  bool ReadElement(int, int*, int) override { return false; }
  bool ReadPacket(int, void*, int*) override { return false; }
  bool WriteValue(int, int) override { return false; }
  bool WriteElement(int, int, int) override { return false; }
  bool WriteMatrixElement(int, int, int, int) override { return false; }
  bool ReadIdentification(unsigned char*) override { return false; }
  void SetupEnd(int) override {}
  bool WriteByAddress(int, int, int) override { return false; }
  bool ReadMatrixElement(int, int*, int, int) override { return false; }
  bool ReadByAddress(int, int, int*) override { return false; }

 private:
  bool open_ = false;
};

}  // namespace

VZT_EXPORT void TestLink_SetRecorder(Recorder r) { recorder = r; }

#ifndef OMIT_CREATE
VZT_EXPORT vzt::TSerialLink* _CreateClassInstance() {
  Record("Create");
  return new RecordingLink;
}
#endif

#ifndef OMIT_DESTROY
VZT_EXPORT void _DestroyClassInstance(vzt::TSerialLink* link) {
  Record("Destroy");
  // The cast matches what _CreateClassInstance allocated.
  delete static_cast<RecordingLink*>(link);
}
#endif

#ifndef OMIT_VERSION
// The VERSION_ macros are set per build. Returning VERSION_ANSWER lets a build fill in the fields
// and still report failure.
VZT_EXPORT bool _GetDLLVersion(vzt::FILE_VERSION_DATA* v) {
  if (!v) return false;
  v->major = VERSION_MAJOR;
  v->minor = VERSION_MINOR;
  v->release = VERSION_RELEASE;
  v->build = 77;
  return VERSION_ANSWER;
}
#endif

#ifdef WITH_LINK_DEVICE
// Longer than the guess of a caller that would not ask for the length first.
constexpr char kDevice[] =
    "/dev/serial/by-id/usb-Prolific_Technology_Inc._USB-Serial_Controller_D-if00-port0-with-"
    "a-name-longer-than-a-hundred-and-twenty-eight-bytes";

// The full length is always returned, whatever the buffer size, so a caller can ask again with
// enough room. For example, with size 64, 63 bytes are copied and buffer[63] becomes the
// terminator. A null buffer or a size of 0 only reports the length, and a null link gives -1.
VZT_EXPORT int _GetLinkDevice(vzt::TSerialLink* link, char* buffer, int size) {
  if (!link) return -1;
  const int length = static_cast<int>(sizeof kDevice - 1);
  if (buffer && size > 0) {
    const int copied = length < size - 1 ? length : size - 1;
    std::memcpy(buffer, kDevice, static_cast<std::size_t>(copied));
    buffer[copied] = '\0';
  }
  return length;
}
#endif
