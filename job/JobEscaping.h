#pragma once

#include <string>
#include <string_view>

namespace vzt {

// A job's texts are whatever a person typed; each file keeps them on one line of its own
// and in a form its readers cannot mistake for anything else. Every escape is "\\", "\n",
// "\r", "\t" or "\xHH"; one reading undoes all three.

// A value in the configuration file's own section: ASCII only (the file's other readers
// know nothing of UTF-8), no blanks at either end (INI readers drop them), none of the
// characters INI readers take for quotes, comments, sections or keys.
std::string EscapeForConfigurationFile(std::string_view text);
// A value in a restore point's index entry: no line breaks or control characters.
std::string EscapeForRestoreIndex(std::string_view text);
// A value in a recording's header: besides line breaks, no quotes, commas or semicolons, so
// that a spreadsheet opening the recording keeps the header line in one cell and never
// starts a quoted field there; no blanks at either end.
std::string EscapeForRecordingHeader(std::string_view text);

// Undoes any of them. A backslash that starts no known escape stays as it is.
std::string UnescapeJobText(std::string_view text);

}  // namespace vzt
