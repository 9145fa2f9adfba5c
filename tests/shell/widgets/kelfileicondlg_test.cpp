/*
 * Checks that TKelIconListBox lists the icons of .ico files and of programs, and that
 * TKelFileIconDlg refuses files without an icon, starts browsing at the current file and copies a
 * choice back only on OK. Test files are built in memory: real .ico data comes from Qt's image
 * writer, and programs come from the PE fixture builder with icon resources taken from those .ico
 * files. Prompts and the file chooser are injected, so no real message box or file dialog opens;
 * the modal ShowDialogBox is driven by a zero-delay timer that acts once the dialog runs.
 */
#include "shell/widgets/kelfileicondlg.h"

#include "core/fixturebuilders.h"
#include "shell/widgets/keliconlistbox.h"
#include "support/scriptedprompt.h"
#include "support/tempdir.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {
namespace {

using test::ScriptedPrompt;
using test::TempDir;

// A real one-image .ico file, as the desktop's image writer makes it.
QByteArray IconFileOf(QColor colour)
{
    // A single 16x16 image of one colour, so the colour of a centre pixel later tells the icons
    // apart.
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    EXPECT_TRUE(buffer.open(QIODevice::WriteOnly));
    EXPECT_TRUE(QImageWriter(&buffer, "ico").write(image));
    return bytes;
}

// A program whose two group icons each hold the image of an .ico file.
QByteArray ProgramWithIcons(const QList<QByteArray> &iconFiles)
{
    QList<test::PeResource> resources;
    for (qsizetype i = 0; i < iconFiles.size(); ++i) {
        const QByteArray &ico = iconFiles[i];
        // The .ico header takes 6 bytes and the first directory entry follows; its image size is
        // at entry + 8 and its data offset at entry + 12.
        const quint32 size = qFromLittleEndian<quint32>(ico.constData() + 6 + 8);
        const quint32 offset = qFromLittleEndian<quint32>(ico.constData() + 6 + 12);
        const quint16 id = quint16(i + 1);
        // Resource type 3 holds the image itself under id i + 1, so the first icon gets id 1.
        resources.append({3, id, ico.mid(offset, size)});
        // The group reuses the header and the first 12 bytes of the entry, then stores the 16-bit
        // image id in little-endian order where the .ico file had its 4-byte offset; its resource
        // id is 100 + i.
        QByteArray group = ico.left(6 + 12);
        group.append(char(id & 0xFF)).append(char(id >> 8));
        resources.append({14, quint32(100 + i), group});
    }
    return test::PeWithResources(resources);
}

// Puts the dialog's language back to English whatever a test set.
struct LanguageGuard
{
    ~LanguageGuard() { TKelFileIconDlg().SetLangType(ltEnglish); }
};

TEST(KelIconListBox, ListsTheIconsOfIconFilesAndPrograms)
{
    TempDir dir;
    const QString ico = dir.write(u"red.ico"_s, IconFileOf(Qt::red));
    const QString program =
        dir.write(u"tool.exe"_s, ProgramWithIcons({IconFileOf(Qt::green), IconFileOf(Qt::blue)}));
    const QString noIcons = dir.write(u"plain.dll"_s, test::PeWithVersion(1, 0, 0, 0));
    const struct
    {
        QString file;
        int count;
    } cases[] = {{ico, 1}, {program, 2}, {noIcons, 0}};
    // One list is reused across all files, both with and without caching, so a new file name must
    // replace every item left from the previous one.
    for (const bool caching : {true, false}) {
        TKelIconListBox list;
        list.SetEnableCaching(caching);
        for (const auto &c : cases) {
            list.SetFileName(c.file);
            EXPECT_EQ(list.NumberOfIcons(), c.count) << c.file.toStdString();
            ASSERT_EQ(list.count(), c.count);
            for (int i = 0; i < c.count; ++i) {
                // Each item is labelled with its index from zero.
                EXPECT_EQ(list.item(i)->text(), QString::number(i));
                EXPECT_FALSE(list.GetKelIcon(i).isNull()) << c.file.toStdString() << " " << i;
            }
            EXPECT_TRUE(list.isEnabled());
        }
    }
    // The second icon is the second program icon's own image.
    TKelIconListBox list;
    list.SetFileName(program);
    const QImage second = list.GetKelIcon(1).pixmap(16).toImage();
    // A blue centre pixel shows that index 1 is the image of the second program icon, in the order
    // the resources were added.
    EXPECT_EQ(second.pixelColor(8, 8), QColor(Qt::blue));
}

TEST(KelIconListBox, MissingFileLeavesItEmptyAndDisabled)
{
    TKelIconListBox list;
    int changes = 0;
    QObject::connect(&list, &TKelIconListBox::FileChanged, &list, [&changes] { ++changes; });
    list.SetFileName(u"/no/such/file.ico"_s);
    // A missing file gives -1 icons, unlike a file without icons, which gives 0.
    EXPECT_EQ(list.NumberOfIcons(), -1);
    EXPECT_EQ(list.count(), 0);
    EXPECT_FALSE(list.isEnabled());
    list.SetAutoDisable(false);
    // With auto-disable off, the empty list is enabled again; FileChanged fired once for the one
    // file name set.
    EXPECT_TRUE(list.isEnabled());
    EXPECT_EQ(changes, 1);
}

TEST(KelFileIconDlg, OkWarnsUntilAFileWithAnIconIsChosen)
{
    const LanguageGuard guard;
    TempDir dir;
    const QString ico = dir.write(u"red.ico"_s, IconFileOf(Qt::red));
    const QString noIcons = dir.write(u"plain.dll"_s, test::PeWithVersion(1, 0, 0, 0));
    const QString missing = dir.filePath(u"x.ico"_s);
    ScriptedPrompt prompt;
    TKelFileIconDlg dialog;
    dialog.SetPrompt(&prompt);
    EXPECT_EQ(dialog.windowTitle(), u"Change Icon"_s);

    dialog.IconFileNameButtonedEdit()->setText(missing);
    // Each refused OK asks the prompt once, with a warning icon, and leaves the dialog result at
    // 0.
    dialog.OkButtonClick();
    dialog.IconFileNameButtonedEdit()->setText(noIcons);
    dialog.OkButtonClick();
    ASSERT_EQ(prompt.questions.size(), 2);
    EXPECT_EQ(prompt.questions[0], u"Unable to find the file \""_s + missing + u"\"."_s);
    EXPECT_EQ(prompt.questions[1], u"The file \""_s + noIcons + u"\" doesn't contain any icon."_s);
    EXPECT_EQ(prompt.lastIcon, PromptIcon::Warning);
    EXPECT_EQ(dialog.result(), 0);

    dialog.IconFileNameButtonedEdit()->setText(ico);
    dialog.OkButtonClick();
    // An .ico file with one icon is accepted with the first icon selected.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.FileIcon().IconFileName(), ico);
    EXPECT_EQ(dialog.FileIcon().IconIndex(), 0);

    // Changing the language retitles the dialog that is already open and relabels its buttons.
    dialog.SetLangType(ltFrench);
    EXPECT_EQ(dialog.windowTitle(), u"Changement d'Icône"_s);
    EXPECT_EQ(dialog.CancelButton()->text(), u"Annuler"_s);
}

TEST(KelFileIconDlg, BrowseStartsAtTheCurrentFile)
{
    TempDir dir;
    const QString program = dir.write(u"tool.exe"_s, ProgramWithIcons({IconFileOf(Qt::red)}));
    TKelFileIconDlg dialog;
    QString askedFolder;
    QString askedName;
    // The chooser gets the current file's folder, ending in "/", and its bare name; the returned
    // path goes into the edit field and the first icon is selected.
    dialog.SetFileChooser([&](const QString &folder, const QString &name) {
        askedFolder = folder;
        askedName = name;
        return program;
    });
    dialog.IconFileNameButtonedEdit()->setText(dir.filePath(u"old.ico"_s));
    dialog.BrowseButtonClick();
    EXPECT_EQ(askedFolder, dir.path() + u"/"_s);
    EXPECT_EQ(askedName, u"old.ico"_s);
    EXPECT_EQ(dialog.IconFileNameButtonedEdit()->text(), program);
    EXPECT_EQ(dialog.KelIconListBox()->currentRow(), 0);
}

TEST(KelFileIconDlg, ShowDialogBoxCopiesTheChoiceBackOnOk)
{
    TempDir dir;
    const QString program =
        dir.write(u"tool.exe"_s, ProgramWithIcons({IconFileOf(Qt::red), IconFileOf(Qt::green)}));
    TKelFileIcon icon;
    icon.SetIconFileName(program);
    icon.SetIconIndex(1);
    // With a zero delay the lambda runs once the modal dialog's event loop has started.
    QTimer::singleShot(0, qApp, [] {
        auto *dialog = qobject_cast<TKelFileIconDlg *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->KelIconListBox()->currentRow(), 1);
        EXPECT_TRUE(dialog->BrowseButton()->isEnabled());
        dialog->OkButtonClick();
    });
    EXPECT_EQ(TKelFileIconDlg::ShowDialogBox(icon, ltEnglish), mrOk);
    EXPECT_EQ(icon.IconIndex(), 1);
    // The copied icon data starts with the four header bytes of an .ico file.
    EXPECT_TRUE(icon.Icon().startsWith(QByteArrayView("\0\0\1\0", 4)));

    TKelFileIcon web;
    // For a name written as an HTTP URL, browsing is disabled, and cancelling leaves the name as
    // it was.
    web.SetIconFileName(u"HTTP://example.com/a.ico"_s);
    QTimer::singleShot(0, qApp, [] {
        auto *dialog = qobject_cast<TKelFileIconDlg *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(dialog->BrowseButton()->isEnabled());
        dialog->reject();
    });
    EXPECT_EQ(TKelFileIconDlg::ShowDialogBox(web, ltEnglish), mrCancel);
    EXPECT_EQ(web.IconFileName(), u"HTTP://example.com/a.ico"_s);
}

} // namespace
} // namespace quarrix
