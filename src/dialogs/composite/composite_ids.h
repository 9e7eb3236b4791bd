#pragma once
// The composite key and macro editor's dialog template (134): its control ids.

namespace kovrel::dialogs::composite {

inline constexpr int kTemplateId = 134;

namespace ids {
inline constexpr int kOk = 1;
inline constexpr int kCancel = 2;
inline constexpr int kApply = 1015;
inline constexpr int kAddMacro = 1017;
inline constexpr int kDeleteMacro = 1018;
inline constexpr int kActionList = 1019;
inline constexpr int kRecord = 1020;
inline constexpr int kDeleteAction = 1021;
inline constexpr int kClearActions = 1022;
inline constexpr int kMoveTop = 1023;
inline constexpr int kMoveUp = 1024;
inline constexpr int kMoveDown = 1025;
inline constexpr int kMoveBottom = 1026;
inline constexpr int kRecordDelay = 1027;
inline constexpr int kKeyPage = 1028;
inline constexpr int kMacroPage = 1029;
inline constexpr int kMediaPage = 1030;
inline constexpr int kFunctionPage = 1031;
inline constexpr int kClear = 1032;
inline constexpr int kMask = 1033;
inline constexpr int kCycles = 1125;
inline constexpr int kMacroName = 1126;
inline constexpr int kKeyInput = 1127;
inline constexpr int kMediaList = 1128;
inline constexpr int kFunctionList = 1129;
inline constexpr int kCyclesPrompt = 1130;
inline constexpr int kTitle = 1131;
inline constexpr int kOnScreenKeyboard = 1132;
inline constexpr int kRecordDelayLabel = 1133;
inline constexpr int kHeading = 1199;
inline constexpr int kMacroNameLabel = 1200;
inline constexpr int kSingleKeyHint = 1201;
inline constexpr int kMediaHint = 1202;
inline constexpr int kFunctionHint = 1203;
// Beyond the template: how much of the keyboard's macro memory the edited macros take.
inline constexpr int kMemoryMeter = 1210;
} // namespace ids

// The main window's control that opens the editor in macro mode (G9; its macro button opens the
// editor as this control).
inline constexpr int kMacroModeControl = 1143;

} // namespace kovrel::dialogs::composite
