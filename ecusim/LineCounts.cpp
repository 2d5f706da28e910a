#include "ecusim/LineCounts.h"

namespace vzt {

// Five newline-terminated "name value" lines in a fixed order, with the values in plain decimal.
std::string LineCounts::Text() const {
  return "requests " + std::to_string(requests) + "\nrepeated_requests " +
         std::to_string(repeated_requests) + "\nrequests_lost " + std::to_string(requests_lost) +
         "\nreplies_lost " + std::to_string(replies_lost) + "\nreplies_damaged " +
         std::to_string(replies_damaged) + "\n";
}

}  // namespace vzt
