#include "settings/optionspersistence.h"

#include "settings/kelinternetunit.h"

#include <algorithm>
#include <functional>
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

// Gives the stored value of an option, or its default when it is missing or cannot be
// read; `defaults` is called only in that case.
QVariant StoredOrDefault(TKelRegistryEnhanced &store, const OptionDescriptor &option,
                         const std::function<const TOptionsRecord &()> &defaults)
{
    const QVariant stored = store.GetValueDefault(ValuePath(option), QVariant());
    if (stored.isValid())
        return stored;
    const TOptionsRecord &record = defaults();
    if (const auto *flag = std::get_if<bool R::*>(&option.member))
        return record.**flag;
    if (const auto *count = std::get_if<int R::*>(&option.member))
        return record.**count;
    return record.*std::get<QString R::*>(option.member);
}

void LoadOption(TKelRegistryEnhanced &store, const OptionDescriptor &option,
                const std::function<const TOptionsRecord &()> &defaults, TOptionsRecord &options)
{
    const QVariant value = StoredOrDefault(store, option, defaults);
    if (const auto *flag = std::get_if<bool R::*>(&option.member)) {
        // A stored DWORD comes back as an integer: true when non-zero.
        options.**flag = value.toBool();
    } else if (const auto *count = std::get_if<int R::*>(&option.member)) {
        bool ok = false;
        const int number = value.toInt(&ok);
        options.**count =
            ok ? std::clamp(number, option.minimum, option.maximum) : defaults().**count;
    } else if (const auto text = std::get<QString R::*>(option.member); text == &R::Font) {
        // A missing font text leaves the record's font as it is.
        if (const QString font = value.toString(); !font.isEmpty())
            options.Font = font;
    } else {
        options.*text = value.toString();
    }
}

} // namespace

void LoadOptionsFromRegistry(TKelRegistryEnhanced &store, TOptionsRecord &options)
{
    // Asking the system for its proxy settings may start the desktop's settings tool
    // several times, which costs more than the rest of the load: it is asked the first
    // time a proxy option has no stored value, the only case that uses its answer.
    const TOptionsRecord plainDefaults;
    std::optional<TOptionsRecord> systemDefaults;
    for (const OptionDescriptor &option : OptionsTable::Descriptors()) {
        if (IsMainWindowSwitch(option))
            continue;
        const auto defaults = [&]() -> const TOptionsRecord & {
            if (!IsProxyOption(option))
                return plainDefaults;
            if (!systemDefaults)
                systemDefaults = DefaultOptions();
            return *systemDefaults;
        };
        LoadOption(store, option, defaults, options);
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
