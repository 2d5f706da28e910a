#pragma once

#include "restorepoints/LoadVerification.h"

namespace vzt {

class Host;
class TTranslator;

// Tells the user how a load went: that the controller holds every value of the file, or
// which parameters it did not take (caption, file value, controller value, unit).
void ShowLoadCheck(Host& host, TTranslator* translator, const LoadVerification& verification);

}  // namespace vzt
