/*
 * Starts external programs and reports failures in the launcher's own numbering. Execute has
 * PrepareLaunch build a platform::ChildStartInfo: the program name completed by
 * ExeNameWithExtension, the parameters cut by ParametersWithinLimit and unquoted, the program
 * looked up in ExePath, the current directory or the PATH. It then starts the program detached or
 * waits for it. Failures go through FailLaunch and FailStart, which map system error numbers with
 * LauncherNumberOf, set m_errNo and throw. After Execute m_errNo is therefore 32 (detached start),
 * the exit code (after a wait) or the table number (failure); the message language is one atomic
 * shared by every instance.
 */
#include "shell/kelappexec.h"

#include "core/pathhelpers.h"
#include "core/textfile.h"
#include "platform/childprocess.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <atomic>
#include <cerrno>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

namespace {

// The language of the launcher's messages, shared by every instance.
std::atomic<TLangType> g_langType{ltEnglish};

// One entry of the message table: the launcher's error number and its text in each language.
struct MessageRow
{
    int number;
    const char16_t *french;
    const char16_t *english;
    const char16_t *italian;
};

// clang-format off
constexpr MessageRow kMessages[] = {
    {0, u"Système dépassé en capacité mémoire, exécutable corrompu, ou réallocations invalides",
        u"System was out of memory, executable file was corrupt, or relocations were invalid",
        u"Il sistema non dispone di memoria sufficiente, il file eseguibile e' danneggiato, od i riferimenti sono sbagliati"},
    {2, u"Fichier non trouvé", u"File was not found", u"File non trovato"},
    {3, u"Chemin non trouvé", u"Path was not found", u"Path non trovato"},
    {5, u"Tentative de liaison dynamique à une tâche, ou erreur de partage, ou erreur de protection réseau",
        u"Attempt was made to dynamically link to a task, or there was a sharing or network-protection error",
        u"E' stato fatto un tentativo per collegarsi dinamicamente all'applicazione, o c'e' stato un errore di condivisione o di protezione della rete"},
    {6, u"Librairie nécessitant des segments de données séparés pour chaque tâche",
        u"Library required separate data segments for each task",
        u"La libreria richiede segmenti di dati differenti per ogni copia dell'applicazione"},
    {8, u"Mémoire insuffisante pour démarrer l'application",
        u"There was insufficient memory to start the application",
        u"Non c'e' abbastanza memoria per lanciare l'applicazione"},
    {10, u"Version de Windows incorrecte", u"Windows version was incorrect", u"Versione errata di Windows"},
    {11, u"Exécutable invalide, application non Windows, ou erreur dans l'image du fichier .EXE",
         u"Executable file was invalid. Either it was not a Windows application or there was an error in the .EXE image",
         u"File eseguibile invalido. Potrebbe non essere un'applicazione per Windows o c'e' un errore nell'immagine .EXE "},
    {12, u"Application écrite pour un système d'exploitation différent",
         u"Application was designed for a different operating system",
         u"Applicazione destinata ad un sistema operativo differente"},
    {13, u"Application écrite pour MS-DOS 4.0", u"Application was designed for MS-DOS 4.0",
         u"Applicazione per MS-DOS 4.0"},
    {14, u"Type d'exécutable inconnu", u"Type of executable file was unknown",
         u"File eseguibile di tipo sconosciuto"},
    {15, u"Tentative de chargement d'une application en mode réel (développée pour une version antérieure de Windows)",
         u"Attempt was made to load a real-mode application (developed for an earlier version of Windows)",
         u"E' stato fatto un tentativo per caricare l'applicazione di modalita' reale (sviluppata per le precedenti versioni di Windows)"},
    {16, u"Tentative de chargement d'une seconde instance d'un exécutable contenant plusieurs segments de données non marqués en lecture seule",
         u"Attempt to load second instance of an executable containing multiple data segments not marked read-only",
         u"E' stato fatto un tentativo per caricare una seconda volta un eseguibile che contiene segmenti di dati multipli non marcati Sola Lettura"},
    {19, u"Tentative de chargement d'un exécutable compressé. Le fichier doit être décompressé avant de pouvoir être chargé",
         u"Attempt was made to load a compressed executable file. The file must be decompressed before it can be loaded",
         u"E' stato fatto un tentativo per caricare un file eseguibile compresso. Il file deve essere decompresso prima di poter essere caricato"},
    {20, u"Fichier Dynamic-link library (DLL) invalide. Une des DLLs requises pour exécuter cette application est corrompue",
         u"Dynamic-link library (DLL) file was invalid. One of the DLLs required to run this application was corrupt",
         u"La libreria DLL non e' valida. Una delle librerie DLL richieste dall'applicazione per poter girare e' danneggiata"},
    {21, u"Application nécessitant des extensions 32-bit", u"Application requires 32-bit extensions",
         u"L'Applicazione richiede l'installazione delle estensioni a 32-Bit"},
};
// Number 32 is kNoError; ErrorString gives this row for every number from 32 up to
// kLastNoErrorNumber, the qint32 maximum.
constexpr MessageRow kNoErrorRow = {32, u"Pas d'erreur", u"No error", u"Nessun errore"};
// clang-format on

constexpr qint64 kLastNoErrorNumber = 2147483647;
// Error numbers without a text of the table: the exception then carries the system's.
constexpr quint32 kUnmappedError = 31;

// ltEnglish, and any value not listed, give the English text.
QString TextOf(const MessageRow &row)
{
    switch (g_langType.load()) {
    case ltFrench:
        return QString::fromUtf16(row.french);
    case ltItalian:
        return QString::fromUtf16(row.italian);
    case ltEnglish:
        break;
    }
    return QString::fromUtf16(row.english);
}

// The launcher's number for a system error of a start.
quint32 LauncherNumberOf(int errorNumber)
{
    // Example: ENOENT gives 2 ("File was not found"), EISDIR gives 5; anything unlisted gives 31,
    // which has no table text, so FailStart falls back to the system's message.
    switch (errorNumber) {
    case ENOENT:
        return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return 3;
    case EACCES:
    case EPERM:
    case EISDIR:
        return 5;
    case ENOMEM:
    case EAGAIN:
        return 8;
    case ENOEXEC:
        return 11;
    default:
        return kUnmappedError;
    }
}

// A parameter enclosed in double quotes passes its inside: a quoted path is one path.
QString Unquoted(const QString &parameter)
{
    // Exactly one pair of enclosing quotes is removed: "\"/a b\"" becomes "/a b"; a lone `"` (size
    // 1) stays as it is.
    if (parameter.size() >= 2 && parameter.startsWith(u'"') && parameter.endsWith(u'"'))
        return parameter.mid(1, parameter.size() - 2);
    return parameter;
}

bool IsExecutableFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

} // namespace

// Constructing any launcher resets the shared language to English for every instance.
TKelAppExec::TKelAppExec(QObject *parent) : QObject(parent)
{
    SetLangType(ltEnglish);
}

TKelAppExec::~TKelAppExec() = default;

void TKelAppExec::SetExePath(const QString &value)
{
    if (value == m_exePath)
        return;
    m_exePath = PathHelpers::ExcludeTrailingPathDelimiter(value);
}

void TKelAppExec::SetLangType(TLangType value)
{
    m_langType = value;
    g_langType.store(value);
}

void TKelAppExec::SetWindowState(TWindowState value)
{
    // Mode() returns the show command set here unless Hide is on.
    if (value == m_windowState)
        return;
    m_windowState = value;
    switch (value) {
    case wsNormal:
        m_mode = SW_SHOWNORMAL;
        break;
    case wsMinimized:
        m_mode = SW_SHOWMINIMIZED;
        break;
    case wsMaximized:
        m_mode = SW_SHOWMAXIMIZED;
        break;
    }
}

void TKelAppExec::Clear()
{
    // The language, priority, wait, redirect and window switches stay as they are.
    m_errNo = kNoError;
    m_exeName.clear();
    m_exePath.clear();
    m_exeParams.clear();
    m_output.clear();
}

QString TKelAppExec::GetCommandLine() const
{
    QString line = m_exeName;
    for (const QString &parameter : m_exeParams) {
        // Keywords are checked only while ExcludeKeywords is on; the parameter is dropped only
        // from this display text, never from what Execute passes.
        const bool excluded =
            m_excludeKeywords &&
            std::any_of(m_excludeKeywordsList.cbegin(), m_excludeKeywordsList.cend(),
                        [&parameter](const QString &keyword) {
                            return parameter.contains(keyword, Qt::CaseSensitive);
                        });
        if (!excluded)
            line += u' ' + parameter;
    }
    return line;
}

QString TKelAppExec::GetErrorString() const
{
    return ErrorString(m_errNo);
}

QString TKelAppExec::ErrorString(qint64 errorNumber)
{
    // Numbers of 2^31 and above read as negative, as the table's lookup takes them.
    const qint64 signedNumber = qint32(quint32(errorNumber));
    if (signedNumber >= kNoErrorRow.number && signedNumber <= kLastNoErrorNumber)
        return TextOf(kNoErrorRow);
    for (const MessageRow &row : kMessages) {
        if (row.number == signedNumber)
            return TextOf(row);
    }
    return QString();
}

QString TKelAppExec::QuoteArgument(const QString &text)
{
    // Example: "my file.txt" is quoted; "a b" has none of the three characters and stays; `say
    // "hi" now.` already holds a quote and stays.
    const bool needsQuotes = text.contains(u' ') && !text.contains(u'"') &&
                             (text.contains(u'\\') || text.contains(u'/') || text.contains(u'.'));
    return needsQuotes ? u'"' + text + u'"' : text;
}

int TKelAppExec::NiceValueFor(TPriorClass priorClass)
{
    // pcNormal, and any value not listed, gives 0; PrepareLaunch asks for a nice value only when
    // the class is not pcNormal.
    switch (priorClass) {
    case pcIdle:
        return 19;
    case pcHigh:
        return -10;
    case pcRealtime:
        return -20;
    case pcNormal:
        break;
    }
    return 0;
}

QString TKelAppExec::ExeNameWithExtension() const
{
    // An empty name, or one that already has an extension, is used as it is.
    if (m_exeName.isEmpty() || !PathHelpers::ExtractFileExt(m_exeName).isEmpty())
        return m_exeName;
    const QString base = PathHelpers::IncludeTrailingPathDelimiter(m_exePath) + m_exeName;
    // A program of this system has no extension; ".exe" is assumed by the name alone,
    // ".bat" has to be named.
    if (IsExecutableFile(base) || QFileInfo::exists(base + u".exe"_s) ||
        !QFileInfo::exists(base + u".bat"_s))
        return m_exeName;
    return m_exeName + u".bat"_s;
}

QStringList TKelAppExec::ParametersWithinLimit(const QString &command) const
{
    QStringList kept;
    // The length starts at the command text, and each parameter adds one blank plus its quoted
    // length. The first parameter that would reach 8,192 ends the list, so shorter ones after it
    // are dropped too. Example: a command of 8,100 characters and a 100-character parameter give
    // 8,201, so nothing from there on is kept.
    qsizetype length = command.size();
    for (const QString &parameter : m_exeParams) {
        const qsizetype quotedLength = QuoteArgument(parameter).size();
        if (length + 1 + quotedLength >= kCommandLineLimit)
            break;
        length += 1 + quotedLength;
        kept.append(parameter);
    }
    return kept;
}

QString TKelAppExec::CommandText() const
{
    // Uses the same helpers as PrepareLaunch, so the shown text carries exactly the parameters the
    // program gets, still in their quoted form.
    QString text = ExeNameWithExtension();
    for (const QString &parameter : ParametersWithinLimit(text))
        text += u' ' + QuoteArgument(parameter);
    return text;
}

platform::ChildStartInfo TKelAppExec::PrepareLaunch() const
{
    QString name = ExeNameWithExtension();
    QStringList arguments = ParametersWithinLimit(name);
    // Without a program name the first parameter names the program.
    if (name.isEmpty() && !arguments.isEmpty())
        name = Unquoted(arguments.takeFirst());
    std::transform(arguments.begin(), arguments.end(), arguments.begin(), Unquoted);

    // A relative program name is resolved in ExePath, or in this program's current directory when
    // ExePath is empty.
    const QDir folder(m_exePath.isEmpty() ? QDir::currentPath() : m_exePath);
    QString program = folder.filePath(name);
    const QString exe = program + u".exe"_s;
    // Only a bare name (no "/") that is missing from that folder is searched further: first the
    // name plus ".exe" in the folder when it has no extension, otherwise the PATH. When neither is
    // found, the folder path stays and the start fails there.
    if (!name.isEmpty() && !name.contains(u'/') && !QFileInfo::exists(program)) {
        if (PathHelpers::ExtractFileExt(name).isEmpty() && QFileInfo::exists(exe))
            program = exe;
        else if (const QString found = QStandardPaths::findExecutable(name); !found.isEmpty())
            program = found;
    }

    platform::ChildStartInfo launch;
    // An empty program makes Execute fail with ENOENT, number 2.
    launch.program = name.isEmpty() ? QString() : program;
    launch.arguments = arguments;
    if (m_changeDir)
        launch.workingDirectory = m_exePath;
    if (m_priorClass != pcNormal)
        launch.niceValue = std::max(NiceValueFor(m_priorClass), platform::LowestAllowedNiceValue());
    // Output is captured only while waiting; without Wait it is discarded, and Execute emits the
    // Warning.
    if (m_redirectOutput)
        launch.output = m_wait ? platform::ChildOutput::Capture : platform::ChildOutput::Discard;
    return launch;
}

void TKelAppExec::Execute()
{
    m_output.clear();
    const platform::ChildStartInfo launch = PrepareLaunch();
    // The warning is emitted before the program check, so it is sent even when the start then
    // fails.
    if (m_redirectOutput && !m_wait)
        emit Warning(u"This warning indicates that output will not be redirected properly as "
                     "Wait property is equal to False."_s);
    // FailStart throws, so no start is tried without a program.
    if (launch.program.isEmpty())
        FailStart(ENOENT);
    if (m_wait)
        StartAndWait(launch);
    else
        StartDetached(launch);
}

void TKelAppExec::StartDetached(const platform::ChildStartInfo &launch)
{
    if (const auto error = platform::ChildProcess::StartDetached(launch))
        FailLaunch(*error);
    // Reached only after a successful start, since FailLaunch throws.
    m_errNo = kNoError;
}

void TKelAppExec::StartAndWait(const platform::ChildStartInfo &launch)
{
    platform::ChildStartError error;
    const std::unique_ptr<platform::ChildProcess> child =
        platform::ChildProcess::Start(launch, error);
    if (!child)
        FailLaunch(error);
    m_errNo = kNoError;
    // The child cannot be null here: FailLaunch never returns.
    m_processHandle = child->ProcessId();
    // WaitFinished is emitted before any throw below, so a shown wait cursor is always taken back.
    emit WaitStarted(m_waitCursor);
    const std::optional<int> exitCode = child->WaitForExit();
    emit WaitFinished();
    // A failed wait throws with the table number for the child's wait error in m_errNo.
    if (!exitCode)
        FailStart(child->WaitError());
    // The exit code is stored as unsigned, so a negative code wraps (-1 becomes 4294967295).
    m_errNo = quint32(*exitCode);
    if (m_redirectOutput)
        m_output = TextFile::Parse(child->Output()).lines;
}

void TKelAppExec::FailLaunch(const platform::ChildStartError &error)
{
    // A folder failure throws its own type with the folder and the system's text, and leaves
    // m_errNo unchanged.
    if (error.step == platform::ChildStartError::ChangeDirectory)
        throw EKelAppExecChDir(u"Cannot make \"%1\" the program's folder: %2"_s.arg(
            m_exePath, qt_error_string(error.errorNumber)));
    FailStart(error.errorNumber);
}

void TKelAppExec::FailStart(int errorNumber)
{
    // m_errNo is set before the throw, so a caller catching the exception can still read ErrNo.
    m_errNo = LauncherNumberOf(errorNumber);
    QString message = GetErrorString();
    if (message.isEmpty())
        message = qt_error_string(errorNumber);
    throw EKelAppExecWinExec(message);
}

} // namespace quarrix
