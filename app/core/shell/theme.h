#pragma once
// The one theme module: palette, fonts and the application style sheet.
// Components take their colours from here, never literals in pages.
#include <QColor>
#include <QFont>
#include <QString>

class QApplication;

namespace core::theme {

// Palette shared by the pages.
inline const QColor kText{0x1F, 0x29, 0x37};          // 0xFF1F2937
inline const QColor kText2{0x37, 0x41, 0x51};         // 0xFF374151
inline const QColor kSecondary{0x6B, 0x72, 0x80};     // 0xFF6B7280
inline const QColor kMuted{0x9C, 0xA3, 0xAF};         // 0xFF9CA3AF
inline const QColor kLine{0xE5, 0xE7, 0xEB};          // 0xFFE5E7EB
inline const QColor kHeaderBand{0xF9, 0xFA, 0xFB};    // 0xFFF9FAFB
inline const QColor kPrimary{0x25, 0x63, 0xEB};       // 0xFF2563EB
inline const QColor kDark{0x0F, 0x17, 0x2A};          // 0xFF0F172A
inline const QColor kSeed{0x3B, 0x8B, 0xF6};          // 0xFF3B8BF6
inline const QColor kWindow{0xEE, 0xF1, 0xF5};        // 0xFFEEF1F5
inline const QColor kError{0xDC, 0x26, 0x26};         // error texts in pages
inline const QColor kWhite{0xFF, 0xFF, 0xFF};

// Server-down banner.
inline const QColor kBannerBack{0xFF, 0xFB, 0xEB};
inline const QColor kBannerSpinner{0xB4, 0x53, 0x09};
inline const QColor kBannerText{0x92, 0x40, 0x0E};

inline constexpr const char* kSans = "IBM Plex Sans";
inline constexpr const char* kMono = "IBM Plex Mono";

// A font of the theme's family at a pixel size and weight. (Qt 6.4 has no OpenType
// feature switch; Plex's default figures are what the tables get.)
QFont font(int pixelSize = 14, QFont::Weight weight = QFont::Normal);
QFont mono(int pixelSize = 13, QFont::Weight weight = QFont::Normal);
QString hex(const QColor& c);  // "#RRGGBB" or "#AARRGGBB" when not opaque

// Registers the bundled fonts (data/assets/fonts), sets the application font,
// palette and style sheet. Safe to call more than once.
void apply(QApplication& app);

}  // namespace core::theme

// Site kit (tables, buttons, chips, cards, search fields).
namespace core::theme {
inline const QColor kLineSoft{0xF3, 0xF4, 0xF6};      // 0xFFF3F4F6: light row rules, meter tracks
inline const QColor kBorder{0xD1, 0xD5, 0xDB};        // 0xFFD1D5DB: field and secondary button outlines
inline const QColor kFocus{0x3B, 0x82, 0xF6};         // 0xFF3B82F6: focused field outline
inline const QColor kDangerLine{0xFE, 0xE2, 0xE2};    // 0xFFFEE2E2: outline of danger buttons
inline const QColor kPillBg{0xDC, 0xFC, 0xE7};        // 0xFFDCFCE7: default pill (green)
inline const QColor kPillFg{0x16, 0x65, 0x34};        // 0xFF166534
inline const QColor kCardShadow{0x0F, 0x17, 0x2A, 89};  // the dark colour at 35 %
inline constexpr int kCardRadius = 8;
}  // namespace core::theme
