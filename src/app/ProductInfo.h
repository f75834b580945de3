// Facts about the product shown in the About box and opened by the Help menu.
#pragma once

#include <QString>

namespace ProductInfo {

inline QString authorName() { return QStringLiteral("Velmora Developers"); }
inline QString authorEmail() { return QStringLiteral("author@velmora.example.org"); }
inline QString homePage() { return QStringLiteral("https://velmora.example.org/"); }
inline QString releaseDate() { return QStringLiteral("20 December 2026"); }
inline QString dedication() { return QStringLiteral("For everyone who writes the web by hand."); }
// The user guide in the program folder.
inline QString helpFile() { return QStringLiteral("Help.html"); }

} // namespace ProductInfo
