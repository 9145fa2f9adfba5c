/*
 * Maps each root key to the name a registration file writes for it.
 */
#include "settings/registrytypes.h"

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

QString RootKeyName(TRootKey root)
{
    switch (root) {
    case hkClassesRoot:
        return u"HKEY_CLASSES_ROOT"_s;
    case hkCurrentConfig:
        return u"HKEY_CURRENT_CONFIG"_s;
    case hkCurrentUser:
        return u"HKEY_CURRENT_USER"_s;
    case hkDynData:
        return u"HKEY_DYN_DATA"_s;
    case hkLocalMachine:
        return u"HKEY_LOCAL_MACHINE"_s;
    case hkPerformanceData:
        return u"HKEY_PERFORMANCE_DATA"_s;
    case hkUsers:
        return u"HKEY_USERS"_s;
    }
    // A value outside the enumeration gives an empty name.
    return {};
}

} // namespace quarrix
