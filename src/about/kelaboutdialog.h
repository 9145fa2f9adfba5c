#pragma once

#include "about/aboutboxcontent.h"
#include "about/versioninforeader.h"
#include "core/langtype.h"

#include <QDate>
#include <QFlags>
#include <QString>
#include <functional>
#include <memory>

namespace quarrix {

/// What the About box shows and how the version is formatted; bit n is the option of
/// ordinal n.
enum TKelAboutDialogOption : unsigned
{
    opEnableVersionInfo = 1u << 0, ///< name, version and copyright from the version information
    opFormatVersionInfo = 1u << 1, ///< minor and release padded to two digits; "b"/" - Build"
    opShowAuthor = 1u << 2,
    opShowBuild64bit = 1u << 3, ///< " (64-bit)" after the version line
    opShowBuildNumber = 1u << 4,
    opShowToolLogo = 1u << 5,
    opShowEmail = 1u << 6,
    opShowOSInfo = 1u << 7,
    opShowText = 1u << 8,
    opShowURL = 1u << 9,
    opShowWindowsLogo = 1u << 10, ///< never shown on this platform
};
Q_DECLARE_FLAGS(TKelAboutDialogOptions, TKelAboutDialogOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TKelAboutDialogOptions)

/// The About dialog component: the program's name, version and copyright from its
/// version information, the configured author, e-mail, web address and free text, and
/// the short version text that the start-up code and the update check compare. The box
/// itself is shown by a runner that the widget layer installs.
class TKelAboutDialog
{
public:
    /// The texts of one language; the language set last on any instance applies to all.
    struct TTexts
    {
        QString captionPrefix;
        QString memoryCaption;
        QString memoryUnit;
        QString buildWord;
        QString servicePackWords;
        QString iconHint;
    };
    /// Shows the box modally; true when it was closed with OK.
    using TBoxRunner = std::function<bool(const TAboutBoxContent &)>;

    /// The options of a new instance: every one except opShowBuild64bit,
    /// opShowToolLogo and opShowWindowsLogo.
    static constexpr TKelAboutDialogOptions kDefaultOptions{
        opEnableVersionInfo | opFormatVersionInfo | opShowAuthor | opShowBuildNumber | opShowEmail |
        opShowOSInfo | opShowText | opShowURL};

    /// Takes the running program as version file and its compiled-in version
    /// information; sets the English texts.
    TKelAboutDialog();
    ~TKelAboutDialog();
    TKelAboutDialog(const TKelAboutDialog &) = delete;
    TKelAboutDialog &operator=(const TKelAboutDialog &) = delete;

    TKelAboutDialogOptions Options() const { return FOptions; }
    void SetOptions(TKelAboutDialogOptions value) { FOptions = value; }
    const QString &Author() const { return FAuthor; }
    void SetAuthor(const QString &value) { FAuthor = value; }
    const QString &Copyright() const { return FCopyright; }
    void SetCopyright(const QString &value) { FCopyright = value; }
    const QString &Email() const { return FEmail; }
    void SetEmail(const QString &value) { FEmail = value; }
    const QString &Text() const { return FText; }
    void SetText(const QString &value) { FText = value; }
    const QString &URL() const { return FURL; }
    void SetURL(const QString &value) { FURL = value; }
    const QString &Version() const { return FVersion; }
    void SetVersion(const QString &value) { FVersion = value; }
    TLangType LangType() const { return FLangType; }
    /// Refills the process-wide texts: French for ltFrench, English otherwise.
    void SetLangType(TLangType value);
    static TTexts Texts();

    /// The program file the version belongs to: its date is the date build and its
    /// ".txt" sibling the release notes.
    const QString &VersionFile() const { return FVersionFile; }
    void SetVersionFile(const QString &value) { FVersionFile = value; }
    /// The version information, or none (then the configured texts are used).
    const VersionInfoReader *VersionInfo() const { return FVersionInfo.get(); }
    void SetVersionInfo(std::unique_ptr<VersionInfoReader> value);
    void SetBoxRunner(TBoxRunner runner) { FBoxRunner = std::move(runner); }

    /// Shows the box; true when it was closed with OK. Without a runner nothing is shown.
    bool Execute();
    /// What the box shows. With version information it also sets Copyright (legal
    /// copyright and company name) and Version ("Version " + long version).
    TAboutBoxContent PrepareBox();
    /// The short version: the second word of the version line (with version
    /// information, "Version " + long version), followed with IncludeBuildNumber and
    /// opShowBuildNumber by "b" + build number (opFormatVersionInfo) or "." + build
    /// number. Empty when the version line does not read "Version x".
    QString ExtractVersion(bool IncludeBuildNumber);
    /// The version without its build number; parts after the first padded to two
    /// digits with opFormatVersionInfo ("1.2.17.0" gives "1.02.17"). A version of other
    /// than four parts stays as it is.
    QString LongVersion() const;
    /// The fourth part of a four-part version, else "0".
    QString BuildNumber() const;
    /// The version file's date as "yy.mm.dd"; empty when the file has none.
    QString DateBuild() const;
    static QString DateBuildText(const QDate &date);

private:
    bool UsesVersionInfo() const;
    QStringList VersionParts() const;
    QString BoxTitle() const;
    QString BuildSuffix(const QString &build) const;
    void FillSystemLines(TAboutBoxContent &content) const;

    TKelAboutDialogOptions FOptions = kDefaultOptions;
    QString FAuthor;
    QString FCopyright;
    QString FEmail;
    QString FText;
    QString FURL;
    QString FVersion;
    std::unique_ptr<VersionInfoReader> FVersionInfo;
    TLangType FLangType = ltEnglish;
    QString FVersionFile;
    TBoxRunner FBoxRunner;
};

} // namespace quarrix
