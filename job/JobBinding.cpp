/*
 * Makes each connecting controller the job's owner, and reports whether a different one held it.
 */
#include "job/JobBinding.h"

namespace vzt {

bool JobBinding::ClearsFor(const std::string& identification) {
  const bool other = !owner_.empty() && owner_ != identification;
  owner_ = identification;
  return other;
}

}  // namespace vzt
