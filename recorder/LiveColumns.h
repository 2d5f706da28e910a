#pragma once

#include <array>
#include <string_view>

#include "recorder/LiveSample.h"

namespace vzt {

// What a live value is called in a recording and its unit. The item is the data
// module's component that delivers it.
struct LiveColumn {
  std::string_view item;
  std::string_view unit;
};

// The order of the values in a sample and of the columns in a file.
inline constexpr std::array<LiveColumn, kLiveValueCount> kLiveColumns = {{
    {"ValoreLambda", "V"},
    {"ValoreTPS", "V"},
    {"ValoreMinTPS", "V"},
    {"ValoreGiri", "RPM"},
    {"ValorePosizioneAttuatore", "steps"},
    {"ValorePosizioneDefault", "steps"},
    {"FasciaLambda", "band"},
    {"FasciaTPS", "band"},
    {"ValoreTemperatura", "°C"},
}};

enum LiveIndex {
  kLambda = 0,
  kThrottle,
  kMinThrottle,
  kSpeed,
  kActuator,
  kDefaultPosition,
  kLambdaBand,
  kThrottleBand,
  kTemperature,
};

}  // namespace vzt
