#include "app/updatechecksettings.h"

#include "settings/kelregistryenhanced.h"
#include "settings/optionsrecord.h"

using namespace Qt::StringLiterals;

namespace quarrix {

TUpdateCheckSettings MainUpdateCheckSettings(TKelRegistryEnhanced &store,
                                             const TOptionsRecord &options, const QString &version)
{
    const auto stored = [&store](const QString &name) {
        return store.GetValueDefault(u"Options\\"_s + name, QString()).toString().trimmed();
    };
    TUpdateCheckSettings settings;
    settings.Addresses = UpdateAddresses(stored(u"UpdateFileURL"_s), stored(u"UpdatePageURL"_s));
    settings.Version = version;
    if (options.UseProxyServer) {
        settings.ProxyAddress = options.ProxyAddress;
        settings.ProxyPort = options.ProxyPort;
    }
    return settings;
}

} // namespace quarrix
