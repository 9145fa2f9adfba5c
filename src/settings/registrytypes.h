#pragma once

#include <QString>
#include <QtGlobal>

namespace quarrix {

/// Access with which the settings store opens its keys; each maps to a registry mask.
enum TAccess
{
    kAllAccess,
    kExecute,
    kRead,
    kWrite
};

/// Root of every key path of the settings store; each root is a hive of its own.
enum TRootKey
{
    hkClassesRoot,
    hkCurrentConfig,
    hkCurrentUser,
    hkDynData,
    hkLocalMachine,
    hkPerformanceData,
    hkUsers
};

/// Data type numbers of stored values. Types without a constant here are kept as they
/// come, as raw bytes.
inline constexpr quint32 kRegNone = 0;
inline constexpr quint32 kRegSz = 1;
inline constexpr quint32 kRegExpandSz = 2;
inline constexpr quint32 kRegBinary = 3;
inline constexpr quint32 kRegDword = 4;
inline constexpr quint32 kRegMultiSz = 7;
inline constexpr quint32 kRegQword = 11;

/// The rights of a key access mask that the hive checks.
inline constexpr quint32 kKeyQueryValue = 0x0001;
inline constexpr quint32 kKeySetValue = 0x0002;
inline constexpr quint32 kKeyCreateSubKey = 0x0004;
inline constexpr quint32 kKeyEnumerateSubKeys = 0x0008;

inline constexpr quint32 kKeyAllAccess = 0xF003F;
inline constexpr quint32 kKeyRead = 0x20019;
inline constexpr quint32 kKeyExecute = 0x20019;
inline constexpr quint32 kKeyWrite = 0x20006;

/// The access mask of an access kind.
constexpr quint32 AccessMask(TAccess access)
{
    switch (access) {
    case kAllAccess:
        return kKeyAllAccess;
    case kExecute:
        return kKeyExecute;
    case kRead:
        return kKeyRead;
    case kWrite:
        return kKeyWrite;
    }
    return 0;
}

/// The name of a root key as a registration file writes it ("HKEY_CURRENT_USER").
QString RootKeyName(TRootKey root);

} // namespace quarrix
