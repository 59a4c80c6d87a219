#pragma once
// The outbound pages' own signal colours (stage counts, pills, steps, status),
// kept in one place beside the theme's shared palette.
#include <QColor>

namespace outbound::colors {

inline const QColor kCancelCount{0xDC, 0x26, 0x26};   // Cancel stage figures
inline const QColor kCount{0x1F, 0x29, 0x37};         // other stage figures
inline const QColor kSelected{0xF9, 0xFA, 0xFB};      // a picked card or tile
inline const QColor kSame{0x16, 0xA3, 0x4A};          // final count equals entry count
inline const QColor kShort{0xEF, 0x44, 0x44};         // a group or tile falls short
inline const QColor kShortGrey{0x6B, 0x72, 0x80};     // a brand falls short
inline const QColor kLogoCircle{0xF3, 0xF4, 0xF6};
inline const QColor kSlash{0xD1, 0xD5, 0xDB};         // the " / " of a counts line

inline const QColor kBehindFg{0xB9, 0x1C, 0x1C};
inline const QColor kBehindBg{0xFE, 0xF2, 0xF2};
inline const QColor kCaughtUpFg{0x15, 0x80, 0x3D};
inline const QColor kCaughtUpBg{0xF0, 0xFD, 0xF4};

inline const QColor kBlue{0x25, 0x63, 0xEB};          // badges, own remarks, send
inline const QColor kRed{0xDC, 0x26, 0x26};           // danger buttons, cancelled line
inline const QColor kStepDoneBg{0xEF, 0xF6, 0xFF};
inline const QColor kStepDoneBorder{0xBF, 0xDB, 0xFE};
inline const QColor kStepBorder{0xE5, 0xE7, 0xEB};

inline const QColor kCancelledBg{0xFE, 0xE2, 0xE2};
inline const QColor kCancelledFg{0xB9, 0x1C, 0x1C};
inline const QColor kDoneBg{0xDC, 0xFC, 0xE7};
inline const QColor kDoneFg{0x15, 0x80, 0x3D};
inline const QColor kOpenBg{0xFE, 0xF3, 0xC7};
inline const QColor kOpenFg{0xB4, 0x53, 0x09};

}  // namespace outbound::colors
