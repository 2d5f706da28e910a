#pragma once

#include <functional>

#include "job/JobBinding.h"

class QWidget;

namespace vzt {

class Host;
class TSerialDataModule;

// The job in the windows: the dialog that edits it, and the job kept with the controller
// it was typed for (cleared when another one connects, kept when the same one comes back).
class JobFeature {
 public:
  JobFeature(TSerialDataModule& module, Host& host);

  // The dialog over `parent`; OK makes its texts the job of the connected controller.
  void ShowDialog(QWidget* parent);
  // Before anything else of a connect: a job of another controller must not reach its
  // restore point.
  void AfterConnect();
  // A loaded file's job is the connected controller's.
  void AfterLoad();

  // The job changed (typed, loaded or cleared).
  std::function<void()> onChanged;
  const JobBinding& Binding() const { return binding_; }

 private:
  std::string Connected() const;
  void Changed();

  TSerialDataModule& module_;
  Host& host_;
  JobBinding binding_;
};

}  // namespace vzt
