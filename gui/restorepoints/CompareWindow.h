#pragma once

#include <QDialog>
#include <functional>
#include <string>

class QLabel;

namespace vzt {

class DifferencesTable;
class TSerialDataModule;

// "Compare with file…": the differences between the current configuration (the connected
// controller's, or the values held offline) or a file A, and a file B.
class CompareWindow : public QDialog {
 public:
  // Asks for a configuration file; an empty name: cancelled.
  using AskFile = std::function<QString(QWidget* parent)>;

  CompareWindow(TSerialDataModule& module, AskFile askFile, QWidget* parent = nullptr);

  void ChooseFileA();
  void ChooseFileB();
  // Back to the current configuration as side A.
  void UseCurrentConfiguration();
  void SetFileA(const std::string& file);
  void SetFileB(const std::string& file);
  DifferencesTable* Differences() const { return differences_; }
  QString Problem() const;

 private:
  void Compare();
  void ShowProblem(const std::string& error);

  TSerialDataModule& module_;
  AskFile ask_file_;
  std::string file_a_, file_b_;
  QLabel* sides_ = nullptr;
  QLabel* problem_ = nullptr;
  DifferencesTable* differences_ = nullptr;
};

}  // namespace vzt
