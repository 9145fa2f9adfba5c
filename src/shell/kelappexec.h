#pragma once

#include "core/exception.h"
#include "core/langtype.h"
#include "settings/controlstate.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace quarrix {

namespace platform {
struct ChildStartError;
struct ChildStartInfo;
} // namespace platform

/// A failure of the process launcher; its message comes from the launcher's table.
class EKelAppExec : public Exception
{
public:
    using Exception::Exception;
};

/// The program's folder could not be made the started program's current directory.
class EKelAppExecChDir : public EKelAppExec
{
public:
    using EKelAppExec::EKelAppExec;
};

/// The program could not be started, or its end could not be awaited.
class EKelAppExecWinExec : public EKelAppExec
{
public:
    using EKelAppExec::EKelAppExec;
};

/// Scheduling priority of a started program (the numbers are stored in forms).
enum TPriorClass
{
    pcHigh = 0,
    pcIdle = 1,
    pcNormal = 2,
    pcRealtime = 3
};

/// The process launcher: starts a program (`ExeName` in `ExePath`) with the parameters
/// of `ExeParams`, by an argument vector and never through a shell, so each parameter
/// reaches the program as one argument whatever it holds. A parameter enclosed in
/// double quotes (as the quoting rule of the command text makes one) reaches it without
/// those outer quotes. It can wait for the program (the event loop keeps running),
/// capture its standard output into `Output`, and maps start failures to the numbers
/// and texts of its message table (French, English, Italian; the language set last on
/// any instance applies to all).
class TKelAppExec : public QObject
{
    Q_OBJECT

public:
    /// The window show commands `WindowState` stands for.
    static constexpr quint16 SW_HIDE = 0;
    static constexpr quint16 SW_SHOWNORMAL = 1;
    static constexpr quint16 SW_SHOWMINIMIZED = 2;
    static constexpr quint16 SW_SHOWMAXIMIZED = 3;
    /// `ErrNo` after construction, `Clear` and a successful start.
    static constexpr quint32 kNoError = 32;
    /// The command text stays shorter than this; parameters that would reach it are
    /// dropped.
    static constexpr int kCommandLineLimit = 8192;
    /// The framework's application-starting cursor, the default `WaitCursor`.
    static constexpr qint16 crAppStart = -19;

    explicit TKelAppExec(QObject *parent = nullptr);
    ~TKelAppExec() override;

    bool ChangeDir() const { return m_changeDir; }
    void SetChangeDir(bool value) { m_changeDir = value; }
    bool ExcludeKeywords() const { return m_excludeKeywords; }
    void SetExcludeKeywords(bool value) { m_excludeKeywords = value; }
    QStringList &ExcludeKeywordsList() { return m_excludeKeywordsList; }
    void SetExcludeKeywordsList(const QStringList &value) { m_excludeKeywordsList = value; }
    quint32 ErrNo() const { return m_errNo; }
    QString ExeName() const { return m_exeName; }
    void SetExeName(const QString &value) { m_exeName = value; }
    QStringList &ExeParams() { return m_exeParams; }
    void SetExeParams(const QStringList &value) { m_exeParams = value; }
    QString ExePath() const { return m_exePath; }
    /// Stores the folder without one trailing "/" ("/" itself stays).
    void SetExePath(const QString &value);
    /// A hidden or minimised start is asked of the desktop where it offers a way; a
    /// program on an X11 or Wayland desktop opens its windows as it chooses.
    bool Hide() const { return m_hide; }
    void SetHide(bool value) { m_hide = value; }
    TLangType LangType() const { return m_langType; }
    /// Sets the language of the launcher's messages, for every instance.
    void SetLangType(TLangType value);
    /// The show command derived from `WindowState` (and `Hide`, which wins).
    quint16 Mode() const { return m_hide ? SW_HIDE : m_mode; }
    const QStringList &Output() const { return m_output; }
    TPriorClass PriorityClass() const { return m_priorClass; }
    void SetPriorityClass(TPriorClass value) { m_priorClass = value; }
    bool RedirectOutput() const { return m_redirectOutput; }
    void SetRedirectOutput(bool value) { m_redirectOutput = value; }
    bool Wait() const { return m_wait; }
    void SetWait(bool value) { m_wait = value; }
    qint16 WaitCursor() const { return m_waitCursor; }
    void SetWaitCursor(qint16 value) { m_waitCursor = value; }
    TWindowState WindowState() const { return m_windowState; }
    void SetWindowState(TWindowState value);
    /// The process id of the last program `Execute` waited for (0 before).
    qint64 ProcessHandle() const { return m_processHandle; }

    /// `ErrNo` back to 32; no program, folder, parameters or output. Switches and the
    /// keyword list stay.
    void Clear();
    /// `ExeName`, then each parameter after one blank, unchanged; with `ExcludeKeywords`
    /// a parameter holding any keyword (case-sensitive) is left out. For display only.
    QString GetCommandLine() const;
    /// The text of the message table for `ErrNo`, or an empty text.
    QString GetErrorString() const;
    /// The launcher's message for an error number in the current language.
    static QString ErrorString(qint64 errorNumber);
    /// The command text `Execute` forms: the completed program name, then each
    /// parameter under the quoting rule, as long as the text stays below 8,192
    /// characters. Its parameters are the ones the program receives.
    QString CommandText() const;
    /// The quoting rule: a text with a blank, no double quote and a "\", "/" or "."
    /// is enclosed in double quotes; any other text stays as it is.
    static QString QuoteArgument(const QString &text);
    /// The nice value a priority class asks for, before the system's limits.
    static int NiceValueFor(TPriorClass priorClass);

    /// Starts the program. Throws EKelAppExecChDir when `ExePath` cannot be the
    /// program's folder (nothing is started) and EKelAppExecWinExec when the start, or
    /// the wait, fails (`ErrNo` holds the launcher's number). With `Wait`, `ErrNo` is
    /// the program's exit code afterwards. This program's own current directory never
    /// changes: worker threads may be walking folders by relative paths meanwhile.
    void Execute();

signals:
    /// A wait begins: a window shows `WaitCursor` until WaitFinished.
    void WaitStarted(qint16 cursor);
    void WaitFinished();
    /// `RedirectOutput` without `Wait`: output cannot be captured; the text is the
    /// launcher's warning for the user.
    void Warning(const QString &text);

private:
    platform::ChildStartInfo PrepareLaunch() const;
    QString ExeNameWithExtension() const;
    QStringList ParametersWithinLimit(const QString &command) const;
    void StartDetached(const platform::ChildStartInfo &launch);
    void StartAndWait(const platform::ChildStartInfo &launch);
    [[noreturn]] void FailLaunch(const platform::ChildStartError &error);
    [[noreturn]] void FailStart(int errorNumber);

    bool m_changeDir = true;
    QStringList m_excludeKeywordsList;
    bool m_excludeKeywords = false;
    quint32 m_errNo = kNoError;
    QString m_exeName;
    QString m_exePath;
    QStringList m_exeParams;
    bool m_hide = false;
    TLangType m_langType = ltEnglish;
    quint16 m_mode = SW_SHOWNORMAL;
    QStringList m_output;
    TPriorClass m_priorClass = pcNormal;
    bool m_redirectOutput = false;
    bool m_wait = false;
    qint16 m_waitCursor = crAppStart;
    TWindowState m_windowState = wsNormal;
    qint64 m_processHandle = 0;
};

} // namespace quarrix
