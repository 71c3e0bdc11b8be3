// Error ids that WinGetLastError reports: the severity in the high 16 bits, the error code in
// the low 16 bits.
#pragma once

#include "platform/pmtypes.h"

inline constexpr USHORT SEVERITY_NOERROR = 0x0000;
inline constexpr USHORT SEVERITY_WARNING = 0x0004;
inline constexpr USHORT SEVERITY_ERROR = 0x0008;
inline constexpr USHORT SEVERITY_SEVERE = 0x000C;

constexpr ERRORID MAKEERRORID(USHORT severity, USHORT code)
{
    return (static_cast<ERRORID>(severity) << 16) | code;
}
constexpr USHORT ERRORIDERROR(ERRORID id) { return static_cast<USHORT>(id & 0xFFFF); }
constexpr USHORT ERRORIDSEV(ERRORID id) { return static_cast<USHORT>(id >> 16); }

// Window and message services.
inline constexpr USHORT PMERR_INVALID_HWND = 0x1001;
inline constexpr USHORT PMERR_INVALID_HMQ = 0x1002;
inline constexpr USHORT PMERR_PARAMETER_OUT_OF_RANGE = 0x1003;
inline constexpr USHORT PMERR_NO_MSG_QUEUE = 0x1020;
// The display the program runs on cannot be reached.
inline constexpr USHORT PMERR_NOT_IN_A_PM_SESSION = 0x1016;
// The process's limits (open files, memory) leave too little room to run a desktop; standard
// error was told which.
inline constexpr USHORT PMERR_RESOURCE_DEPLETION = 0x1017;
inline constexpr USHORT PMERR_MSG_QUEUE_ALREADY_EXISTS = 0x1022;
inline constexpr USHORT PMERR_INVALID_HAB = 0x1023;
inline constexpr USHORT PMERR_RESOURCE_NOT_FOUND = 0x100A;
inline constexpr USHORT PMERR_INVALID_CLASS = 0x1043;
inline constexpr USHORT PMERR_HEAP_OUT_OF_MEMORY = 0x1305;
inline constexpr USHORT PMERR_INVALID_HPS = 0x207F;
inline constexpr USHORT PMERR_INVALID_HBITMAP = 0x2064;

// Profile services.
inline constexpr USHORT PMERR_INVALID_INI_FILE_HANDLE = 0x1103;
inline constexpr USHORT PMERR_INVALID_PARAMETERS = 0x1208;
inline constexpr USHORT PMERR_BUFFER_TOO_SMALL = 0x1209;
inline constexpr USHORT PMERR_OPEN_INI_FILE = 0x1104;
inline constexpr USHORT PMERR_INI_WRITE_FAIL = 0x1105;
inline constexpr USHORT PMERR_NOT_FOUND = 0x1107;

// A query for which the system has nothing to report.
inline constexpr USHORT PMERR_NO_INFORMATION = 0x1645;

// Desktop-object services.
inline constexpr USHORT WPERR_OBJECT_NOT_FOUND = 0x1714;
// The object exists, but the desktop could not open it (no program for a folder, a program
// that cannot be started); WinQueryOpenFailure tells why.
inline constexpr USHORT WPERR_OPEN_FAILED = 0x1715;
