#pragma once

namespace vzt {

// The text ids the program reads from the language library. Every language of the library
// must hold a text for each; the build refuses a language file that lacks one.
struct TextIdRange {
  int first;
  int last;
};

inline constexpr TextIdRange kProgramTextIds[] = {
    {0, 102},    // 0 the language's own name; the windows, the shared texts, the list
                 // entries, the wait window and the messages of saving and loading
    {104, 108},  // the wrong-controller message and the unit labels
    {150, 150},  // the about box: the word before the version number
    {151, 153},  // bringing a lost link back: the status, another controller on the cable,
                 // the menu entry
    {160, 165},  // why no controller answered: the device's permission, busy, missing, none
                 // found, not a serial port, not opened
    {180, 201},  // the live chart window, the messages of recording and replaying, and the
                 // legend of the lambda band's colours
    {300, 384},  // the command-line tool's own messages, its usage mistakes and its help
    {400, 443},  // restore points, verified loads and comparing configurations
    {450, 455},  // values in words: a check box's state, the controller's identity; the saved
                 // configuration, the about box's notice, the wave dialog's caption
    {520, 535},  // the job: its dialog, its line in the main window, the restore points'
                 // job and controller columns, where a stopped recording was saved
};

constexpr bool IsProgramTextId(int id) {
  for (const TextIdRange& r : kProgramTextIds)
    if (id >= r.first && id <= r.last) return true;
  return false;
}

}  // namespace vzt
