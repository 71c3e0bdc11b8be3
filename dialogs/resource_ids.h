// The ids of the program's resources, menu commands and dialog controls. Menu commands reach
// the window as WM_COMMAND values; controls are found by id within their dialog.
#pragma once

#include "platform/pmtypes.h"

// The frame's menu bar and icon share the frame's resource id.
inline constexpr ULONG kFrameResources = 1;
inline constexpr ULONG kMenuBar = kFrameResources;
inline constexpr ULONG kProgramIcon = kFrameResources;
inline constexpr ULONG kPopupMenu = 1060;
// The pop-up menu opened over a row: the row's own item first, then the pop-up menu's.
inline constexpr ULONG kRowPopupMenu = 1140;

// Menu items. The configure item opens the menu bar's submenu and sends no command.
inline constexpr ULONG kCmdExit = 1002;
inline constexpr ULONG kCmdConfigure = 1003;
inline constexpr ULONG kCmdInterval = 1004;
inline constexpr ULONG kCmdStartup = 1010;
inline constexpr ULONG kCmdUsage = 1011;
inline constexpr ULONG kCmdDevices = 1012;
inline constexpr ULONG kCmdFont = 1013;
inline constexpr ULONG kCmdColours = 1014;
inline constexpr ULONG kCmdAbout = 1030;
inline constexpr ULONG kCmdFloatOnTop = 1031;
inline constexpr ULONG kCmdTitlebar = 1032;
inline constexpr ULONG kCmdGraph = 1033;
inline constexpr ULONG kCmdRatesEachWay = 1034;
inline constexpr ULONG kCmdWindowList = 1035;
// Only on the pop-up menu of a row: hides the row's link.
inline constexpr ULONG kCmdHide = 1036;
inline constexpr ULONG kCmdShowHidden = 1037;
// Shows the status icon; greyed where the desktop has no status area.
inline constexpr ULONG kCmdStatusIcon = 1201;
// Not in any menu: the window posts it to itself to restore a frame sized to the full width
// of the desktop.
inline constexpr ULONG kCmdRestore = 1038;
inline constexpr ULONG kCmdNotices = 1202;

// Dialog templates.
inline constexpr ULONG kAboutDialog = 1040;
inline constexpr ULONG kIntervalDialog = 1050;
inline constexpr ULONG kStartupDialog = 1070;
inline constexpr ULONG kUsageDialog = 1100;
inline constexpr ULONG kHiddenLinksDialog = 1141;
inline constexpr ULONG kColoursDialog = 1120;
inline constexpr ULONG kDevicesDialog = 1160;

// Controls. The animated picture, OK and Cancel keep their ids in every dialog that has them.
inline constexpr ULONG kCtlAnimation = 1041;
inline constexpr ULONG kCtlOk = 1053;
inline constexpr ULONG kCtlCancel = 1054;
// About dialog.
inline constexpr ULONG kCtlVersion = 1042;
inline constexpr ULONG kCtlNotice = 1043;
inline constexpr ULONG kCtlContact = 1044;
// Interval dialog.
inline constexpr ULONG kCtlIntervalLabel = 1051;
inline constexpr ULONG kCtlIntervalSpin = 1052;
// Startup-objects dialog.
inline constexpr ULONG kCtlWorkArea = 1072;
inline constexpr ULONG kCtlRemove = 1073;
inline constexpr ULONG kCtlChosenList = 1074;
inline constexpr ULONG kCtlAvailableList = 1075;
inline constexpr ULONG kCtlAdd = 1076;
inline constexpr ULONG kCtlChosenLabel = 1077;
inline constexpr ULONG kCtlAvailableLabel = 1078;
inline constexpr ULONG kCtlTryThis = 1079;
inline constexpr ULONG kCtlIdentify = 1080;
// Usage dialog.
inline constexpr ULONG kCtlUsageLinksLabel = 1101;
inline constexpr ULONG kCtlUsageLinks = 1102;
inline constexpr ULONG kCtlUsageDaysLabel = 1103;
inline constexpr ULONG kCtlUsageDays = 1104;
inline constexpr ULONG kCtlUsageMonthsLabel = 1105;
inline constexpr ULONG kCtlUsageMonths = 1106;
inline constexpr ULONG kCtlUsageFigures = 1107;
inline constexpr ULONG kCtlUsageStartLabel = 1108;
inline constexpr ULONG kCtlUsageStart = 1109;
inline constexpr ULONG kCtlUsageAllowanceLabel = 1110;
inline constexpr ULONG kCtlUsageAllowance = 1111;
inline constexpr ULONG kCtlUsageReceivedOnly = 1112;
inline constexpr ULONG kCtlUsageApply = 1113;
inline constexpr ULONG kCtlUsageMessage = 1114;
// Hidden-links dialog.
inline constexpr ULONG kCtlHiddenLabel = 1142;
inline constexpr ULONG kCtlHiddenList = 1143;
inline constexpr ULONG kCtlHiddenAdd = 1144;
inline constexpr ULONG kCtlFamilyNote = 1145;
inline constexpr ULONG kCtlHiddenNameLabel = 1146;
inline constexpr ULONG kCtlHiddenName = 1147;
inline constexpr ULONG kCtlHiddenMessage = 1148;
// Colours dialog.
inline constexpr ULONG kCtlBackground = 1121;
inline constexpr ULONG kCtlText = 1122;
inline constexpr ULONG kCtlDesktopDefault = 1123;
inline constexpr ULONG kCtlContrastNote = 1124;
// Devices dialog.
inline constexpr ULONG kCtlDevFoundLabel = 1161;
inline constexpr ULONG kCtlDevFound = 1162;
inline constexpr ULONG kCtlDevFoundStatus = 1163;
inline constexpr ULONG kCtlDevRouterLabel = 1164;
inline constexpr ULONG kCtlDevRouter = 1165;
inline constexpr ULONG kCtlDevHostLabel = 1166;
inline constexpr ULONG kCtlDevHost = 1167;
inline constexpr ULONG kCtlDevUserLabel = 1168;
inline constexpr ULONG kCtlDevUser = 1169;
inline constexpr ULONG kCtlDevSecretLabel = 1170;
inline constexpr ULONG kCtlDevSecret = 1171;
inline constexpr ULONG kCtlDevV2c = 1172;
inline constexpr ULONG kCtlDevListLinks = 1173;
inline constexpr ULONG kCtlDevLinksLabel = 1174;
inline constexpr ULONG kCtlDevLinks = 1175;
inline constexpr ULONG kCtlDevAdd = 1176;
inline constexpr ULONG kCtlDevShownLabel = 1177;
inline constexpr ULONG kCtlDevShown = 1178;
inline constexpr ULONG kCtlDevRemove = 1179;
inline constexpr ULONG kCtlDevMessage = 1180;

// Bitmaps of the animated modem; the first is also the picture control's own image.
inline constexpr ULONG kBmpLampsLit = 1041;
inline constexpr ULONG kBmpLampsDark = 1045;
inline constexpr ULONG kBmpLeftLampLit = 1046;
