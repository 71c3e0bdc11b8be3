// Profile services: applications holding keys with raw byte values, in the user profile or in
// a private profile file. Every failing call records its error id for WinGetLastError.
#pragma once

#include "platform/pmtypes.h"

// The user profile is always open; private profiles are opened by file name.
inline constexpr HINI HINI_USERPROFILE = static_cast<HINI>(-1);

// A bare file name is a file in the current directory; a missing file is created.
HINI PrfOpenProfile(HAB hab, PCSZ pszFileName);

// Where the profiles live: the user profile's path, and the system profile's, which is empty
// here since every setting of this system is the user's.
struct PRFPROFILE {
    ULONG cchUserName;
    PSZ pszUserName;
    ULONG cchSysName;
    PSZ pszSysName;
};

// Copies both paths with their NULs into the buffers given, and sets each length to the bytes
// the path takes with its NUL. A buffer that is null or too small gets nothing, and the call
// returns FALSE (PMERR_BUFFER_TOO_SMALL) with the lengths needed, so it can be asked again.
BOOL PrfQueryProfile(HAB hab, PRFPROFILE* pPrfProfile);
BOOL PrfCloseProfile(HINI hini);

// With a key: the value's length. Without a key: the length of the application's key names,
// each ending in a NUL. Without an application: the same for the application names.
BOOL PrfQueryProfileSize(HINI hini, PCSZ pszApp, PCSZ pszKey, ULONG* pulReqLen);

// Copies at most *pulBufferMax bytes of the value (or of the name list, as for the size) and
// sets *pulBufferMax to the bytes delivered.
BOOL PrfQueryProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, void* pBuffer, ULONG* pulBufferMax);

// With a key and data: creates or replaces the value. With a key and no data: deletes the key.
// With no key and no data: deletes the whole application.
BOOL PrfWriteProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, const void* pData, ULONG cchDataLen);

// One key and its value, for a write of several keys at once.
struct PRFKEYVALUE {
    PCSZ pszKey;
    const void* pData;
    ULONG cbData;
};

// The application keeps only the keys written.
inline constexpr ULONG PRFWK_REPLACEAPP = 0x0001;

// Writes count keys of one application in a single replacement of the file: a crash or a full
// disk leaves either every old value or every new one. With PRFWK_REPLACEAPP the application
// holds exactly these keys afterwards, and none deletes it; otherwise its other keys stay. A
// key given twice stands once, at its first place, with its last value.
BOOL PrfWriteProfileKeys(HINI hini, PCSZ pszApp, const PRFKEYVALUE* keys, ULONG count, ULONG flOptions);

// Why the calling thread's latest profile write failed, naming the file ("the profile
// /home/me/.config/tarnwick/profile.ini was not saved: ..."), as standard error was told; empty
// before any failure. Cut to the buffer, with its NUL.
BOOL PrfQueryWriteFailure(PSZ pszReason, ULONG cbReason);

// The oldest notice, not yet taken, of a damaged profile that the calling thread's reads and
// writes kept aside, as standard error was told it ("the profile /home/me/.config/tarnwick/
// profile.ini is damaged: what could be read of it is used, and the file as it was is kept as
// /home/me/.config/tarnwick/profile.ini.damaged-1"). Each notice is given once a run; an empty
// text says there is none. Cut to the buffer, with its NUL.
BOOL PrfTakeDamageNotice(PSZ pszNotice, ULONG cbNotice);
