/*
 * Builds everything the About box shows from the option flags, the dialog's own text fields and,
 * when version information is enabled, the program's version values. Execute hands that content to
 * FBoxRunner. PrepareBox and ExtractVersion overwrite FVersion, and PrepareBox also FCopyright,
 * whenever version information is used, so those fields hold the derived texts after the first
 * call. The box texts follow one process-wide language, so the SetLangType called last by any
 * instance decides the texts of every instance.
 */
#include "about/kelaboutdialog.h"

#include "about/compiledversioninfo.h"
#include "about/releasenotesfile.h"
#include "about/systemdescription.h"
#include "core/kelbreakapart.h"
#include "platform/fileops.h"
#include "platform/systeminfo.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <atomic>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

namespace {

// The language of every instance's texts: the one set last wins.
std::atomic<TLangType> g_textLanguage{ltEnglish};

// ExtractVersion only returns a version when FVersion begins with this word, so every FVersion
// built here starts with it.
const QString kVersionWord = u"Version"_s;

// Splits and joins go through TKelBreakApart so they behave like that class everywhere else.
QStringList Split(const QString &text, const QString &separator)
{
    TKelBreakApart splitter;
    splitter.SetBaseString(text);
    splitter.SetBreakString(separator);
    splitter.BreakApart();
    return splitter.StringList();
}

QString Join(const QStringList &items, const QString &separator)
{
    TKelBreakApart splitter;
    splitter.SetStringList(items);
    splitter.SetBreakString(separator);
    splitter.ReverseBreakApart();
    return splitter.BaseString();
}

// Pads to at least two digits without cutting: 7 gives "07", 123 stays "123".
QString TwoDigits(int value)
{
    return QString::number(value).rightJustified(2, u'0');
}

} // namespace

// The default FVersion lets ExtractVersion return "x.xx.xx" when no version information is used.
// FVersionFile stays empty without an application instance, and DateBuild then gives an empty
// text.
TKelAboutDialog::TKelAboutDialog()
    : FCopyright(u"Copyright (C)"_s), FURL(u"http://"_s), FVersion(u"Version x.xx.xx"_s),
      FVersionInfo(std::make_unique<CompiledVersionInfo>())
{
    if (QCoreApplication::instance())
        FVersionFile = QCoreApplication::applicationFilePath();
    SetLangType(ltEnglish);
}

TKelAboutDialog::~TKelAboutDialog() = default;

void TKelAboutDialog::SetLangType(TLangType value)
{
    FLangType = value;
    g_textLanguage.store(value);
}

// Only French has its own texts; every other language gets the English ones.
TKelAboutDialog::TTexts TKelAboutDialog::Texts()
{
    if (g_textLanguage.load() == ltFrench)
        return {.captionPrefix = u"A propos de"_s,
                .memoryCaption = u"Mémoire physique disponible pour Windows"_s,
                .memoryUnit = u"KO"_s,
                .buildWord = u"Build"_s,
                .servicePackWords = u"Service Pack"_s,
                .iconHint = u"Double-click"_s};
    return {.captionPrefix = u"About"_s,
            .memoryCaption = u"Physical memory available to Windows"_s,
            .memoryUnit = u"KB"_s,
            .buildWord = u"Build"_s,
            .servicePackWords = u"Service Pack"_s,
            .iconHint = u"Double-click"_s};
}

void TKelAboutDialog::SetVersionInfo(std::unique_ptr<VersionInfoReader> value)
{
    FVersionInfo = std::move(value);
}

bool TKelAboutDialog::UsesVersionInfo() const
{
    // Both are needed: SetVersionInfo(nullptr) turns version information off even with the flag
    // set.
    return FOptions.testFlag(opEnableVersionInfo) && FVersionInfo;
}

QStringList TKelAboutDialog::VersionParts() const
{
    return Split(FVersionInfo ? FVersionInfo->Value(u"FileVersion") : QString(), u"."_s);
}

QString TKelAboutDialog::LongVersion() const
{
    QStringList parts = VersionParts();
    if (parts.size() == 4) {
        parts.removeLast();
        if (FOptions.testFlag(opFormatVersionInfo)) {
            for (qsizetype i = 1; i < parts.size(); ++i) {
                if (parts[i].size() < 2)
                    parts[i].prepend(u'0');
            }
        }
    }
    return Join(parts, u"."_s);
}

QString TKelAboutDialog::BuildNumber() const
{
    const QStringList parts = VersionParts();
    return parts.size() == 4 ? parts.last() : u"0"_s;
}

QString TKelAboutDialog::DateBuildText(const QDate &date)
{
    if (!date.isValid())
        return {};
    // Two-digit year, month and day: a date of 2024-03-05 gives "24.03.05".
    return TwoDigits(date.year() % 100) + u'.' + TwoDigits(date.month()) + u'.' +
           TwoDigits(date.day());
}

QString TKelAboutDialog::DateBuild() const
{
    const QFileInfo file(FVersionFile);
    return file.exists() ? DateBuildText(file.lastModified().date()) : QString();
}

QString TKelAboutDialog::ExtractVersion(bool IncludeBuildNumber)
{
    QString suffix;
    if (UsesVersionInfo()) {
        FVersion = kVersionWord + u' ' + LongVersion();
        if (FOptions.testFlag(opShowBuildNumber) && IncludeBuildNumber)
            suffix = (FOptions.testFlag(opFormatVersionInfo) ? u"b"_s : u"."_s) + BuildNumber();
    }
    const QStringList words = Split(FVersion, u" "_s);
    // An FVersion without a second word, or one not starting with kVersionWord, gives an empty
    // result.
    if (words.size() < 2 || words.first() != kVersionWord)
        return {};
    return words[1] + suffix;
}

QString TKelAboutDialog::BoxTitle() const
{
    // An empty description falls back to the application's name, as does disabled version
    // information.
    if (UsesVersionInfo()) {
        const QString description = FVersionInfo->Value(u"FileDescription");
        if (!description.isEmpty())
            return description;
    }
    return QCoreApplication::applicationName();
}

QString TKelAboutDialog::BuildSuffix(const QString &build) const
{
    // Build 45 becomes " - Build 45" when formatted, else ".45".
    if (FOptions.testFlag(opFormatVersionInfo))
        return u" - "_s + Texts().buildWord + u' ' + build;
    return u"."_s + build;
}

void TKelAboutDialog::FillSystemLines(TAboutBoxContent &content) const
{
    const TTexts texts = Texts();
    content.osInfo = SystemDescription::CurrentOsInfoLine(texts.buildWord);
    // Exactly one of physicalMemory and physicalMemoryError is set.
    if (const std::optional<quint64> memory = platform::PhysicalMemoryBytes())
        content.physicalMemory =
            SystemDescription::MemoryText(*memory, QLocale(), texts.memoryUnit);
    else
        content.physicalMemoryError = platform::LastErrorText();
    content.releaseNotesFile = ReleaseNotesFile(FVersionFile);
    if (!content.releaseNotesFile.isEmpty())
        content.iconHint = texts.iconHint;
}

TAboutBoxContent TKelAboutDialog::PrepareBox()
{
    const TTexts texts = Texts();
    TAboutBoxContent content;
    FillSystemLines(content);
    content.showToolLogo = FOptions.testFlag(opShowToolLogo);
    // The operating system's logo belongs to another platform.
    content.showWindowsLogo = false;

    const QString title = BoxTitle();
    QString build;
    if (UsesVersionInfo()) {
        FCopyright =
            FVersionInfo->Value(u"LegalCopyright") + u' ' + FVersionInfo->Value(u"CompanyName");
        FVersion = kVersionWord + u' ' + LongVersion();
        build = BuildNumber();
    }
    content.caption = texts.captionPrefix + u' ' + title;
    content.application = title;
    content.author = FAuthor;
    content.copyright = FCopyright;
    content.email = FEmail;
    content.text = FText;
    content.url = FURL;
    content.version = FVersion;
    content.memoryCaption = texts.memoryCaption + u" :"_s;
    content.showAuthor = FOptions.testFlag(opShowAuthor);
    content.showEmail = FOptions.testFlag(opShowEmail);
    content.showOSInfo = FOptions.testFlag(opShowOSInfo);
    content.showText = FOptions.testFlag(opShowText);
    content.showURL = FOptions.testFlag(opShowURL);
    // With version information the build is BuildNumber; without it, it is the build date of
    // FVersionFile, e.g. ".24.03.05".
    if (FOptions.testFlag(opShowBuildNumber)) {
        if (!FOptions.testFlag(opEnableVersionInfo))
            build = DateBuild();
        content.version += BuildSuffix(build);
    }
    // The 64-bit mark always comes after any build suffix.
    if (FOptions.testFlag(opShowBuild64bit))
        content.version += u" (64-bit)"_s;
    return content;
}

bool TKelAboutDialog::Execute()
{
    // Without a runner this returns false before PrepareBox runs, so FCopyright and FVersion stay
    // as they were.
    return FBoxRunner && FBoxRunner(PrepareBox());
}

} // namespace quarrix
