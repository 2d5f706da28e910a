#pragma once

#include <functional>

class QWidget;

namespace vzt {

class TSerialDataModule;

// The live panel's button that opens the live chart (F6 as on the main window): a small
// square with a trace drawn on it, its tip in the interface language.
void AddChartButton(QWidget* livePanel, TSerialDataModule& module, std::function<void()> click);

}  // namespace vzt
