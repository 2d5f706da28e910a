#pragma once

#include <string>

namespace vzt {

// Files and folders that only their owner can reach, whatever the process's umask: the umask
// can only take bits away, so each one made is given its mode again.

inline constexpr unsigned kPrivateFileMode = 0600;
inline constexpr unsigned kPrivateFolderMode = 0700;

// Who may read a file the program makes: whoever the umask lets, or its owner alone.
enum class FileAccess { Default, OwnerOnly };

// open(2) for a file that ends up with exactly `mode`, whether it was created or already
// there; -1 with errno set on failure (a file this call created is then removed).
int OpenWithMode(const std::string& path, int flags, unsigned mode);

// Makes the folder and any missing parents, each new one private. The folder itself is made
// private even when it was there already: it is one of the program's own. On failure, error
// names the folder and says why.
bool MakePrivateFolder(const std::string& path, std::string& error);

}  // namespace vzt
