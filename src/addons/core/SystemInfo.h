// What the insert-information commands and the macros ask of the system.
#pragma once

#include <QString>

// The name of the user the program runs as.
QString loggedOnUserName();
// The system's folder of shared libraries, "/usr/lib", and its own
// folder, "/usr": what stands here for a system folder and the operating
// system's folder.
QString systemDirectory();
QString systemOwnDirectory();
// The folder for temporary files, with its trailing "/".
QString temporaryDirectory();
// The process's current folder.
QString workDirectory();
