/*
 * Builds the table that maps each stored option name to a member of TOptionsRecord, with a range
 * for each count, and sets record members from text by name. Find walks Descriptors without regard
 * to case. SetFromText looks the option up with Find, then parses the text by the kind of member
 * it names; it writes only after the check passes, so a rejected value leaves the record
 * unchanged. DefaultEditorPath supplies the default for EditorPath.
 */
#include "settings/optionsrecord.h"

#include <QStandardPaths>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

QString TOptionsRecord::DefaultEditorPath()
{
    // The search runs once, on the first call, and its result is kept for the life of the process,
    // so an editor installed later is not seen until the next start.
    static const QString editor = [] {
        // Tried in this order and the first one found on the search path wins: with both gedit and
        // kate installed, the result is gedit's path.
        const QString candidates[] = {
            u"gnome-text-editor"_s, u"gedit"_s, u"kate"_s,  u"kwrite"_s,
            u"mousepad"_s,          u"xed"_s,   u"pluma"_s, u"featherpad"_s};
        for (const QString &name : candidates) {
            const QString path = QStandardPaths::findExecutable(name);
            if (!path.isEmpty())
                return path;
        }
        const QString opener = QStandardPaths::findExecutable(u"xdg-open"_s);
        // With no editor and no xdg-open on the search path, this fixed path is returned without
        // checking that it exists.
        return opener.isEmpty() ? u"/usr/bin/xdg-open"_s : opener;
    }();
    return editor;
}

namespace {

using R = TOptionsRecord;

// Accepts 1, 0, true or false after trimming, in any case, so " TRUE " gives true; any other text
// returns false and leaves value as it was.
bool ParseBoolean(const QString &text, bool &value)
{
    const QString t = text.trimmed().toLower();
    if (t == u"1"_s || t == u"true"_s) {
        value = true;
        return true;
    }
    if (t == u"0"_s || t == u"false"_s) {
        value = false;
        return true;
    }
    return false;
}

} // namespace

const std::vector<OptionDescriptor> &OptionsTable::Descriptors()
{
    // The order of this list is the load and save order. Counts carry their range as the last two
    // fields; every other entry keeps the default 0 and 0.
    static const std::vector<OptionDescriptor> table = {
        {u"SortSearchResults"_s, &R::SortSearchResults},
        {u"HandleDoubleClicksAsPropertiesDisplay"_s, &R::HandleDoubleClicksAsPropertiesDisplay},
        {u"BackupBeforeOverwritingFiles"_s, &R::BackupBeforeOverwritingFiles},
        {u"PromptBeforeOverwritingFiles"_s, &R::PromptBeforeOverwritingFiles},
        {u"PromptBeforeDeletingFiles"_s, &R::PromptBeforeDeletingFiles},
        {u"UseRecycleBinWhenDeletingFiles"_s, &R::UseRecycleBinWhenDeletingFiles},
        {u"RememberSearchParameters"_s, &R::RememberSearchParameters},
        {u"RememberColumnsSize"_s, &R::RememberColumnsSize},
        {u"RecentlyUsedFileList"_s, &R::RecentlyUsedFileList, 0, 100},
        {u"LimitSearchDepth"_s, &R::LimitSearchDepth},
        {u"MaxSearchDepth"_s, &R::MaxSearchDepth, 0, 128},
        {u"SkipHiddenAndSystemFiles"_s, &R::SkipHiddenAndSystemFiles},
        {u"SkipBackupFiles"_s, &R::SkipBackupFiles},
        {u"SkipBinaryFilesWhenSearchingString"_s, &R::SkipBinaryFilesWhenSearchingString},
        {u"DisplayFileDetails"_s, &R::DisplayFileDetails},
        {u"DisplayFileHash"_s, &R::DisplayFileHash},
        {u"EditorPath"_s, &R::EditorPath},
        {u"UseInternalEditor"_s, &R::UseInternalEditor},
        {u"Font"_s, &R::Font},
        {u"UseProxyServer"_s, &R::UseProxyServer},
        {u"ProxyAddress"_s, &R::ProxyAddress},
        {u"ProxyPort"_s, &R::ProxyPort},
        {u"CaseSensitive"_s, &R::CaseSensitive},
        {u"Recursive"_s, &R::Recursive},
    };
    return table;
}

const OptionDescriptor *OptionsTable::Find(const QString &name)
{
    // Linear search where the first match wins; the pointer returned points into the static table,
    // so it stays valid for the process.
    for (const OptionDescriptor &d : Descriptors()) {
        if (d.name.compare(name, Qt::CaseInsensitive) == 0)
            return &d;
    }
    return nullptr;
}

bool OptionsTable::SetFromText(TOptionsRecord &record, const QString &name, const QString &value,
                               QString *error)
{
    const OptionDescriptor *d = Find(name);
    if (!d) {
        *error = u"unknown option \"%1\""_s.arg(name);
        return false;
    }
    if (const auto *flag = std::get_if<bool R::*>(&d->member)) {
        bool parsed = false;
        // parsed reaches the record only when the text is one of the accepted forms.
        if (!ParseBoolean(value, parsed)) {
            *error = u"option %1 takes 0, 1, true or false, not \"%2\""_s.arg(d->name, value);
            return false;
        }
        record.**flag = parsed;
    } else if (const auto *count = std::get_if<int R::*>(&d->member)) {
        bool ok = false;
        // Surrounding spaces are allowed, but "12x" fails toInt; for MaxSearchDepth, 129 parses
        // but lies outside 0..128 and is rejected.
        const int parsed = value.trimmed().toInt(&ok);
        if (!ok || parsed < d->minimum || parsed > d->maximum) {
            *error = u"option %1 takes a whole number from %2 to %3, not \"%4\""_s.arg(
                d->name, QString::number(d->minimum), QString::number(d->maximum), value);
            return false;
        }
        record.**count = parsed;
    } else {
        const auto text = std::get<QString R::*>(d->member);
        // Only ProxyPort is checked, and empty text passes: "8080" is taken while "80a" is
        // rejected. Other texts, such as EditorPath, are stored as given.
        if (text == &R::ProxyPort && !value.isEmpty() &&
            !std::all_of(value.begin(), value.end(), [](QChar c) { return c.isDigit(); })) {
            *error = u"option ProxyPort takes digits only, not \"%1\""_s.arg(value);
            return false;
        }
        record.*text = value;
    }
    return true;
}

} // namespace quarrix
