#pragma once

#include <functional>
#include <optional>

#include "restorepoints/VerifiedLoad.h"

class QString;
class QWidget;

namespace vzt {

class Host;
class TSerialDataModule;

// The windows' one way to load a file into the controller: the verified load, asking
// before it goes on without a restore point, then telling the user how it went: the
// check, a refused restore point, or a load cut short with the ways on from there.
class VerifiedLoadRunner {
 public:
  // What the user chose after a load was cut short (LoadStoppedDialog's choices).
  using AskAfterStop = std::function<int(const VerifiedLoadResult& result, QWidget* parent)>;

  VerifiedLoadRunner(TSerialDataModule& module, Host& host, RestorePointKeeper& keeper);

  VerifiedLoadResult Run(VerifiedLoadRequest request, QWidget* parent);
  // Tests answer the load-stopped dialog themselves.
  void SetAskAfterStop(AskAfterStop ask) { ask_after_stop_ = std::move(ask); }

 private:
  void Present(const VerifiedLoadRequest& request, const VerifiedLoadResult& result, QWidget* parent);
  void AfterStop(const VerifiedLoadRequest& request, const VerifiedLoadResult& result, QWidget* parent);
  bool AskGoOnWithoutPoint(const std::string& why);
  void ShowError(const QString& text);

  TSerialDataModule& module_;
  Host& host_;
  RestorePointKeeper& keeper_;
  AskAfterStop ask_after_stop_;
  // While a load cut short is being finished: the point of the state before the first try.
  std::optional<RestorePoint> first_point_;
};

}  // namespace vzt
