#pragma once

#include <QColor>
#include <array>

#include "recorder/LiveColumns.h"
#include "languages/TextIds.h"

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
    {kLambda, ChartStrip::Volts, QColor(0, 70, 200), Id(TextId::LiveLambda), Id(TextId::UnitVolt), 2},
    {kThrottle, ChartStrip::Volts, QColor(0, 150, 0), Id(TextId::LiveTps), Id(TextId::UnitVolt), 2},
    {kSpeed, ChartStrip::Speed, QColor(150, 0, 150), Id(TextId::LiveRpm), Id(TextId::UnitRpm), 0},
    {kActuator, ChartStrip::Positions, QColor(210, 110, 0), Id(TextId::LiveActuatorPosition), 0, 0},
    {kDefaultPosition, ChartStrip::Positions, QColor(0, 150, 150), Id(TextId::LiveDefaultPosition), 0, 0},
    {kTemperature, ChartStrip::Temperature, QColor(190, 0, 0), Id(TextId::LiveTemperature), Id(TextId::UnitDegrees), 0},
}};

// The band lamps' colours, as on the configuration window: band 0 (lean, the lambda below
// its reference), 1 (in band), 2 (rich).
inline const std::array<QColor, 3> kLambdaBandColours = {QColor(Qt::green), QColor(Qt::yellow),
                                                          QColor(Qt::red)};

// Where no sample told the band: hatched.
inline const QColor kNoDataBackground(245, 245, 245);
inline const QColor kNoDataHatch(160, 160, 160);

}  // namespace vzt
