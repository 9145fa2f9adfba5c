#include "settings/optionspersistence.h"

#include "settings/kelinternetunit.h"

#include <algorithm>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

namespace {

using R = TOptionsRecord;

QString ValuePath(const OptionDescriptor &option)
{
    return u"Options\\"_s + option.name;
}

// The main window keeps these two itself (stored when it closes).
bool IsMainWindowSwitch(const OptionDescriptor &option)
{
    const auto *flag = std::get_if<bool R::*>(&option.member);
    return flag && (*flag == &R::CaseSensitive || *flag == &R::Recursive);
}

bool IsProxyOption(const OptionDescriptor &option)
{
    const auto *flag = std::get_if<bool R::*>(&option.member);
    const auto *text = std::get_if<QString R::*>(&option.member);
    return (flag && *flag == &R::UseProxyServer) ||
           (text && (*text == &R::ProxyAddress || *text == &R::ProxyPort));
}

// Whether the option has a stored value that can be read.
bool IsStored(TKelRegistryEnhanced &store, const OptionDescriptor &option)
{
    return store.GetValueDefault(ValuePath(option), QVariant()).isValid();
}

// The defaults of a first start, with the proxy options taken from the system.
TOptionsRecord DefaultOptions()
{
    TOptionsRecord defaults;
    bool useProxy = false;
    QString host;
    int port = 80;
    GetSystemProxy(u"http"_s, useProxy, host, port);
    defaults.UseProxyServer = useProxy;
    defaults.ProxyAddress = host;
    defaults.ProxyPort = QString::number(port);
    return defaults;
}

void LoadOption(TKelRegistryEnhanced &store, const OptionDescriptor &option,
                const TOptionsRecord &defaults, TOptionsRecord &options)
{
    if (const auto *flag = std::get_if<bool R::*>(&option.member)) {
        // A stored DWORD comes back as an integer: true when non-zero.
        options.**flag = store.GetValueDefault(ValuePath(option), defaults.**flag).toBool();
    } else if (const auto *count = std::get_if<int R::*>(&option.member)) {
        bool ok = false;
        const int value = store.GetValueDefault(ValuePath(option), defaults.**count).toInt(&ok);
        options.**count = ok ? std::clamp(value, option.minimum, option.maximum) : defaults.**count;
    } else if (const auto text = std::get<QString R::*>(option.member); text == &R::Font) {
        const QString font = store.GetValueDefault(ValuePath(option), QString()).toString();
        if (!font.isEmpty())
            options.Font = font;
    } else {
        options.*text = store.GetValueDefault(ValuePath(option), defaults.*text).toString();
    }
}

} // namespace

void LoadOptionsFromRegistry(TKelRegistryEnhanced &store, TOptionsRecord &options)
{
    // Asking the system for its proxy settings may start the desktop's settings tool
    // several times, which costs more than the rest of the load: it is asked only when
    // a proxy option has no stored value, the only case that uses its answer.
    const TOptionsRecord plainDefaults;
    std::optional<TOptionsRecord> systemDefaults;
    for (const OptionDescriptor &option : OptionsTable::Descriptors()) {
        if (IsMainWindowSwitch(option))
            continue;
        if (IsProxyOption(option) && !systemDefaults && !IsStored(store, option))
            systemDefaults = DefaultOptions();
        LoadOption(store, option, systemDefaults ? *systemDefaults : plainDefaults, options);
    }
}

void SaveOptionsToRegistry(TKelRegistryEnhanced &store, const TOptionsRecord &options)
{
    for (const OptionDescriptor &option : OptionsTable::Descriptors()) {
        if (IsMainWindowSwitch(option))
            continue;
        if (const auto *flag = std::get_if<bool R::*>(&option.member)) {
            store.SetValue(ValuePath(option), options.**flag);
        } else if (const auto *count = std::get_if<int R::*>(&option.member)) {
            store.SetValue(ValuePath(option), options.**count);
        } else if (const auto text = std::get<QString R::*>(option.member);
                   text != &R::Font || !options.Font.isEmpty()) {
            store.SetValue(ValuePath(option), options.*text);
        }
    }
}

} // namespace quarrix
