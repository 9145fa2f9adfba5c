/*
 * Checks that ShellLinkCodec parses a fixture shortcut, rejects damaged copies of it without
 * failing in a way the sanitizer builds catch, and caps texts at 260 characters. It then checks
 * that TKelShellLink writes, reads back and rewrites a link file to identical bytes, and that
 * another reader of the format accepts what it writes. It also covers how the file name is
 * completed, the error messages in English and French, and how window states and hot keys map to
 * their stored values. Damaged inputs are made by overwriting single fields of the fixture at the
 * offsets declared below.
 */
#include "shell/kelshelllink.h"

#include "shell/shelllinkcodec.h"
#include "support/qtprinters.h"
#include "support/tempdir.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {
namespace {

using test::TempDir;

// The published example of the format: a shortcut to the file C:\test\a.txt.
QByteArray ExampleShortcut()
{
    // If the fixture cannot be opened, the EXPECT records the failure and an empty array is
    // returned, so the tests fail on parsing instead of stopping here.
    QFile file(QStringLiteral(QUARRIX_FIXTURES "/shortcut-to-file.lnk"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// Offsets inside the example: the link flags, the item list and the LinkInfo.
constexpr int kFlags = 0x14;
// The 16-bit size of the item list sits right after the 0x4C-byte header, which is also the header
// size that the "wrong header size" case alters by one.
constexpr int kIdListSize = 0x4C;
// The LinkInfo block starts here and takes 0x3C bytes; the test that drops the LinkInfo removes
// exactly this range, so both values must match the fixture.
constexpr int kLinkInfo = 0x10B;
constexpr int kLinkInfoSize = 0x3C;
// The first counted text starts right after the LinkInfo, so its 16-bit length is at 0x10B + 0x3C
// = 0x147.
constexpr int kFirstString = kLinkInfo + kLinkInfoSize;

// Takes the array by value and returns the changed copy, so one example can feed many cases;
// nothing checks that offset + 4 fits inside the array.
QByteArray WithLe32(QByteArray bytes, int offset, quint32 value)
{
    qToLittleEndian(value, bytes.data() + offset);
    return bytes;
}

// The 16-bit twin of WithLe32, with the same copy and the same lack of a bounds check, here for
// offset + 2.
QByteArray WithLe16(QByteArray bytes, int offset, quint16 value)
{
    qToLittleEndian(value, bytes.data() + offset);
    return bytes;
}

// Puts the message language back to English whatever a test set.
struct LanguageGuard
{
    // Sets the language through a new, temporary link object, so it resets whatever language the
    // test left behind when the guard leaves scope.
    ~LanguageGuard() { TKelShellLink().SetLangType(ltEnglish); }
};

TEST(ShellLinkCodec, ReadsThePublishedExample)
{
    // The expected values are the fields the fixture stores; the description is empty because the
    // fixture has no description text.
    const Result<ShellLinkData> link = ShellLinkCodec::Parse(ExampleShortcut());
    ASSERT_TRUE(link) << link.ErrorText().toStdString();
    EXPECT_EQ(link.Value().target, u"C:\\test\\a.txt"_s);
    EXPECT_EQ(link.Value().workingDir, u"C:\\test"_s);
    EXPECT_EQ(link.Value().relativePath, u".\\a.txt"_s);
    EXPECT_EQ(link.Value().showCommand, 1u);
    EXPECT_EQ(link.Value().fileAttributes, 0x20u);
    EXPECT_TRUE(link.Value().description.isEmpty());
}

TEST(ShellLinkCodec, TargetFromTheItemListWhenThereIsNoLinkInfo)
{
    QByteArray bytes = ExampleShortcut();
    // Clears flag bit 0x2 and cuts the LinkInfo bytes out together, so the flags and the layout
    // still agree and the parser must find the target and folder through the item list alone.
    const quint32 flags = qFromLittleEndian<quint32>(bytes.constData() + kFlags);
    bytes = WithLe32(bytes, kFlags, flags & ~0x2u);
    bytes.remove(kLinkInfo, kLinkInfoSize);
    const Result<ShellLinkData> link = ShellLinkCodec::Parse(bytes);
    ASSERT_TRUE(link) << link.ErrorText().toStdString();
    EXPECT_EQ(link.Value().target, u"C:\\test\\a.txt"_s);
    EXPECT_EQ(link.Value().workingDir, u"C:\\test"_s);
}

TEST(ShellLinkCodec, DamagedInputGivesAnErrorNeverAReadOutside)
{
    const QByteArray example = ExampleShortcut();
    const struct
    {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"empty", {}},
        {"header only in part", example.left(40)},
        {"cut in the item list", example.left(kIdListSize + 20)},
        {"cut in the link information", example.left(kLinkInfo + 30)},
        {"cut in a text", example.left(kFirstString + 5)},
        {"wrong header size", WithLe32(example, 0, 0x4D)},
        {"wrong class id", WithLe32(example, 4, 0x00021402)},
        {"item list longer than the file", WithLe16(example, kIdListSize, 0xFFFF)},
        {"link information longer than the file", WithLe32(example, kLinkInfo, 0xFFFFFFFF)},
        {"link information shorter than its header", WithLe32(example, kLinkInfo, 8)},
        {"base path offset outside", WithLe32(example, kLinkInfo + 16, 0xFFFFFFF0)},
        {"suffix offset outside", WithLe32(example, kLinkInfo + 24, 0x7FFFFFFF)},
        {"text longer than the file", WithLe16(example, kFirstString, 0xFFFF)},
        {"garbage", QByteArray(600, '\xA5')},
        {"text file", QByteArray("[InternetShortcut]\r\nURL=http://example.com/\r\n")},
    };
    // Every case must be refused; the streamed name shows which one was not.
    for (const auto &c : cases)
        EXPECT_FALSE(ShellLinkCodec::Parse(c.bytes)) << c.what;
    // A damaged item inside a whole item list leaves the target to the LinkInfo.
    const Result<ShellLinkData> damagedItem =
        ShellLinkCodec::Parse(WithLe16(example, kIdListSize + 2, 0x7FFF));
    ASSERT_TRUE(damagedItem);
    EXPECT_EQ(damagedItem.Value().target, u"C:\\test\\a.txt"_s);
    // Every cut of the example either fails or reads; none reads outside the buffer
    // (the sanitizer builds check that).
    for (qsizetype length = 0; length < example.size(); ++length)
        IgnoreResult(ShellLinkCodec::Parse(example.left(length)), "only safety is tested");
}

TEST(ShellLinkCodec, TextsKeepAtMost260Characters)
{
    ShellLinkData link;
    // "/" plus 300 letters gives 301 characters, which the round trip must cut to the first 260;
    // the 261 argument letters must likewise come back as 260.
    link.target = u"/"_s + QString(300, u'd');
    link.arguments = QString(261, u'a');
    const Result<ShellLinkData> read = ShellLinkCodec::Parse(ShellLinkCodec::Serialize(link));
    ASSERT_TRUE(read);
    EXPECT_EQ(read.Value().target, link.target.left(260));
    EXPECT_EQ(read.Value().arguments, QString(260, u'a'));
}

TEST(KelShellLink, WrittenLinkRoundTripsByteForByte)
{
    TempDir dir;
    TKelShellLink link;
    link.SetFileName(dir.filePath(u"Folder link"_s));
    link.SetTarget(dir.filePath(u"Dossier d'été ✓"_s));
    link.SetWorkingDir(dir.path());
    link.SetDescription(u"A folder"_s);
    link.SetArguments(u"--flag \"two words\""_s);
    link.SetWindowState(wsMaximized);
    link.SetHotKey(quint16('F') | TKelShellLink::scCtrl | TKelShellLink::scAlt);
    TKelFileIcon icon;
    icon.SetIconFileName(u"/usr/share/icons/folder.ico"_s);
    icon.SetIconIndex(3);
    link.SetFileIcon(icon);
    link.Write();
    // Write added the .lnk extension to a name that had none, so the file is looked up under the
    // completed name.
    ASSERT_EQ(link.FileName(), dir.filePath(u"Folder link.lnk"_s));
    const QByteArray written = dir.read(u"Folder link.lnk"_s);

    TKelShellLink read;
    read.SetFileName(link.FileName());
    read.Read();
    EXPECT_EQ(read.Target(), link.Target());
    EXPECT_EQ(read.WorkingDir(), link.WorkingDir());
    EXPECT_EQ(read.Description(), link.Description());
    EXPECT_EQ(read.Arguments(), link.Arguments());
    EXPECT_EQ(read.WindowState(), wsMaximized);
    // The stored hot key keeps the key code 'F' (0x46) in its low byte and the Ctrl and Alt
    // modifiers as 0x06 in its high byte, while HotKey() gives them back in the scCtrl and scAlt
    // form.
    EXPECT_EQ(read.StoredHotKey(), 0x0646);
    EXPECT_EQ(read.HotKey(), quint16('F') | TKelShellLink::scCtrl | TKelShellLink::scAlt);
    EXPECT_EQ(read.FileIcon().IconFileName(), icon.IconFileName());
    EXPECT_EQ(read.FileIcon().IconIndex(), 3);

    // Writing what was read back to a second file and comparing bytes proves that Read keeps every
    // field that Write stores.
    read.SetFileName(dir.filePath(u"again.lnk"_s));
    read.Write();
    EXPECT_EQ(dir.read(u"again.lnk"_s), written);
}

TEST(KelShellLink, AnotherReaderOfTheFormatReadsTheWrittenLink)
{
    // The check runs only where the lnkinfo tool is installed; otherwise the test is reported as
    // skipped, not as passed.
    const QString lnkinfo = QStandardPaths::findExecutable(u"lnkinfo"_s);
    if (lnkinfo.isEmpty())
        GTEST_SKIP() << "lnkinfo (liblnk-utils) is not installed";
    TempDir dir;
    TKelShellLink link;
    link.SetFileName(dir.filePath(u"x.lnk"_s));
    link.SetTarget(u"/srv/data/reports"_s);
    link.SetWorkingDir(u"/srv/data"_s);
    link.SetDescription(u"Monthly reports"_s);
    link.SetArguments(u"--open"_s);
    link.Write();
    QProcess process;
    process.start(lnkinfo, {link.FileName()});
    // Waits up to 30 seconds; the texts are then searched anywhere in the tool's output, whatever
    // its layout.
    ASSERT_TRUE(process.waitForFinished(30000));
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_EQ(process.exitCode(), 0) << output.toStdString();
    for (const QString &text :
         {u"/srv/data/reports"_s, u"/srv/data"_s, u"Monthly reports"_s, u"--open"_s})
        EXPECT_TRUE(output.contains(text)) << text.toStdString() << " in\n" << output.toStdString();
}

TEST(KelShellLink, FileNameTakesTheShortcutExtensionAndTheSpecialFolder)
{
    const struct
    {
        QString value;
        QString stored;
    } cases[] = {
        {u"/links/Tool"_s, u"/links/Tool.lnk"_s},
        {u"/links/Tool.LNK"_s, u"/links/Tool.LNK"_s},
        {u"/links/a.txt"_s, u"/links/a.lnk"_s},
        {QString(), QString()},
    };
    for (const auto &c : cases) {
        TKelShellLink link;
        // A different name is set first, so the empty case proves that SetFileName clears an old
        // name instead of keeping it.
        link.SetFileName(u"/other"_s);
        link.SetFileName(c.value);
        EXPECT_EQ(link.FileName(), c.stored) << c.value.toStdString();
    }
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    TKelShellLink link;
    // With a shell folder set, only the file's own name is kept and the folder part is replaced by
    // that folder's location.
    link.SetShellFolder(sfDesktop);
    link.SetFileName(u"/x/My.lnk"_s);
    EXPECT_EQ(link.FileName(), desktop + u"/My.lnk"_s);
    // Templates has no location here, so the name falls back to the root folder.
    link.SetShellFolder(sfTemplates); // no such folder here: the root
    EXPECT_EQ(link.FileName(), u"/My.lnk"_s);
}

TEST(KelShellLink, ReadErrorsInBothLanguages)
{
    const LanguageGuard guard;
    TempDir dir;
    dir.write(u"text.lnk"_s, "not a shortcut");
    dir.write(u"cut.lnk"_s, ExampleShortcut().left(100));
    // Appends 2 << 20 = 2 MiB of zeros to a valid link, so the file is refused for its size even
    // though its start reads well.
    dir.write(u"huge.lnk"_s, ExampleShortcut() + QByteArray(2 << 20, '\0'));
    // A folder that bears a link's name is reported as not found, not as a read error.
    dir.mkdir(u"folder.lnk"_s);
    const struct
    {
        const char *name;
        TLangType language;
        QString message;
    } cases[] = {
        {"missing.lnk", ltEnglish, u"Link not found."_s},
        {"folder.lnk", ltEnglish, u"Link not found."_s},
        {"text.lnk", ltEnglish, u"Read error."_s},
        {"cut.lnk", ltEnglish, u"Read error."_s},
        {"huge.lnk", ltEnglish, u"Read error."_s},
        {"missing.lnk", ltFrench, u"Lien non trouvé."_s},
        {"text.lnk", ltFrench, u"Erreur en lecture."_s},
    };
    for (const auto &c : cases) {
        TKelShellLink link;
        link.SetLangType(c.language);
        link.SetFileName(dir.filePath(QString::fromLatin1(c.name)));
        // Read must throw EKelShellLink; returning normally counts as a failure.
        try {
            link.Read();
            ADD_FAILURE() << c.name << " was read";
        } catch (const EKelShellLink &error) {
            EXPECT_EQ(error.Message(), c.message) << c.name;
        }
    }
    TKelShellLink link;
    link.SetFileName(dir.filePath(u"no-folder/x.lnk"_s));
    try {
        // Writing into a folder that does not exist must fail with the write error message.
        link.Write();
        ADD_FAILURE() << "written into a missing folder";
    } catch (const EKelShellLink &error) {
        EXPECT_EQ(error.Message(), u"Write error."_s);
    }
}

TEST(KelShellLink, ShowCommandsAndHotKeys)
{
    const struct
    {
        quint32 stored;
        TWindowState state;
    } states[] = {{1, wsNormal}, {2, wsNormal}, {3, wsMaximized}, {7, wsMinimized}, {0, wsNormal}};
    for (const auto &c : states) {
        ShellLinkData data;
        data.showCommand = c.stored;
        // Each value gets its own folder, so no case reads a file left by another.
        TempDir dir;
        const QString path = dir.write(u"s.lnk"_s, ShellLinkCodec::Serialize(data));
        TKelShellLink link;
        link.SetFileName(path);
        link.Read();
        EXPECT_EQ(link.WindowState(), c.state) << c.stored;
    }
    TKelShellLink link;
    link.SetWindowState(wsMinimized);
    EXPECT_EQ(link.ShowCommand(), 7u);
    link.SetHotKey(quint16('A') | TKelShellLink::scShift);
    // Shift alone is stored as 0x01 above the key code 'A' (0x41), giving 0x0141.
    EXPECT_EQ(link.StoredHotKey(), 0x0141);
    // Zero means no hot key and reads back as zero.
    link.SetHotKey(0);
    EXPECT_EQ(link.HotKey(), 0);
}

} // namespace
} // namespace quarrix
