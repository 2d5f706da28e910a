#pragma once

#include <QColor>
#include <array>

#include "recorder/LiveColumns.h"

namespace vzt {

// Where a series is drawn: the lambda strip (volts, the largest), speed, actuator
// positions, temperature.
enum class ChartStrip { Volts, Speed, Positions, Temperature };

struct ChartSeries {
  int value;       // index in a sample's values
  ChartStrip strip;
  QColor colour;
  int captionId;   // the live panel's caption text
  int unitId;      // 0: no unit
  int decimals;
};

inline const std::array<ChartSeries, 6> kChartSeries = {{
    {kLambda, ChartStrip::Volts, QColor(0, 70, 200), 75, 107, 2},
    {kThrottle, ChartStrip::Volts, QColor(0, 150, 0), 76, 107, 2},
    {kSpeed, ChartStrip::Speed, QColor(150, 0, 150), 70, 106, 0},
    {kActuator, ChartStrip::Positions, QColor(210, 110, 0), 73, 0, 0},
    {kDefaultPosition, ChartStrip::Positions, QColor(0, 150, 150), 74, 0, 0},
    {kTemperature, ChartStrip::Temperature, QColor(190, 0, 0), 71, 105, 0},
}};

// The band lamps' colours, as on the configuration window: band 0 (lean, the lambda below
// its reference), 1 (in band), 2 (rich).
inline const std::array<QColor, 3> kLambdaBandColours = {QColor(Qt::green), QColor(Qt::yellow),
                                                          QColor(Qt::red)};

// Where no sample told the band: hatched.
inline const QColor kNoDataBackground(245, 245, 245);
inline const QColor kNoDataHatch(160, 160, 160);

}  // namespace vzt
