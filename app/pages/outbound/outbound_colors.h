#pragma once
// The outbound pages' own signal colours (stage counts, pills, steps, status),
// kept in one place beside the theme's shared palette: each colour once, then
// the roles some of them play.
#include <QColor>

namespace outbound::colors {

inline const QColor kGreen{0x16, 0xA3, 0x4A};
inline const QColor kGreenDark{0x15, 0x80, 0x3D};
inline const QColor kGreenBg{0xDC, 0xFC, 0xE7};
inline const QColor kGreenFaint{0xF0, 0xFD, 0xF4};

inline const QColor kRed{0xDC, 0x26, 0x26};  // danger buttons, problems, cancelled lines
inline const QColor kRedLight{0xEF, 0x44, 0x44};
inline const QColor kRedDark{0xB9, 0x1C, 0x1C};
inline const QColor kRedBg{0xFE, 0xE2, 0xE2};
inline const QColor kRedFaint{0xFE, 0xF2, 0xF2};

inline const QColor kBlue{0x25, 0x63, 0xEB};  // badges, own remarks, send, selected chips
inline const QColor kBlueLine{0xBF, 0xDB, 0xFE};
inline const QColor kBlueBg{0xDB, 0xEA, 0xFE};
inline const QColor kBlueFaint{0xEF, 0xF6, 0xFF};

inline const QColor kAmber{0xD9, 0x77, 0x06};
inline const QColor kAmberDark{0xB4, 0x53, 0x09};
inline const QColor kAmberDeep{0x92, 0x40, 0x0E};
inline const QColor kAmberBg{0xFE, 0xF3, 0xC7};

inline const QColor kGrey50{0xF9, 0xFA, 0xFB};
inline const QColor kGrey100{0xF3, 0xF4, 0xF6};
inline const QColor kGrey200{0xE5, 0xE7, 0xEB};
inline const QColor kGrey300{0xD1, 0xD5, 0xDB};
inline const QColor kGrey500{0x6B, 0x72, 0x80};
inline const QColor kGrey600{0x4B, 0x55, 0x63};
inline const QColor kGrey700{0x37, 0x41, 0x51};
inline const QColor kGrey800{0x1F, 0x29, 0x37};

inline const QColor& kCancelCount = kRed;  // Cancel stage figures
inline const QColor& kCount = kGrey800;    // other stage figures
inline const QColor& kSelected = kGrey50;  // a picked card or tile
inline const QColor& kSame = kGreen;       // final count equals entry count
inline const QColor& kShort = kRedLight;   // a group or tile falls short
inline const QColor& kShortGrey = kGrey500;  // a brand falls short
inline const QColor& kLogoCircle = kGrey100;
inline const QColor& kSlash = kGrey300;  // the " / " of a counts line

inline const QColor& kBehindFg = kRedDark;
inline const QColor& kBehindBg = kRedFaint;
inline const QColor& kCaughtUpFg = kGreenDark;
inline const QColor& kCaughtUpBg = kGreenFaint;

inline const QColor& kStepDoneBg = kBlueFaint;
inline const QColor& kStepDoneBorder = kBlueLine;
inline const QColor& kStepBorder = kGrey200;

inline const QColor& kCancelledBg = kRedBg;
inline const QColor& kCancelledFg = kRedDark;
inline const QColor& kDoneBg = kGreenBg;
inline const QColor& kDoneFg = kGreenDark;
inline const QColor& kOpenBg = kAmberBg;
inline const QColor& kOpenFg = kAmberDark;

}  // namespace outbound::colors
