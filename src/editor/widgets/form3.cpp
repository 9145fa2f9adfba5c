/*
 * Runs the internal editor dialog. EditFile checks the file's size, OpenFile reads it through
 * EditorFile and loads it into the QPlainTextEdit with each block's end kept as that block's user
 * state, and exec shows the window modally. Save reads the blocks and their user states back and
 * hands them to EditorFile, which rebuilds the file's lines and breaks. Every close goes through
 * done, which asks about unsaved changes and turns m_savedMark into the dialog's result. Placement
 * and font are read from the store on creation and the placement is written back on destruction;
 * store failures are only logged.
 */
#include "editor/widgets/form3.h"

#include "core/prompt.h"
#include "core/widgets/messageboxprompt.h"
#include "editor/widgets/kelmemosearch.h"
#include "platform/fileops.h"
#include "settings/controlstatetext.h"
#include "settings/kelregistryenhanced.h"
#include "settings/widgets/fontadapter.h"
#include "settings/widgets/placementadapter.h"

#include <QAction>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStatusBar>
#include <QTextBlock>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

namespace {
constexpr QSize kDesignedSize(624, 441);
const QString kPlacementValue = u"FormInfo\\Internal Editor"_s;

// The stored placement and font come from outside the program (a settings file edited by
// hand, or damaged): the window goes on with its own, and says why.
template <typename Step> void TolerateStoreFailure(const char *what, Step &&step)
{
    try {
        step();
    } catch (const Exception &error) {
        qWarning("%s: %s", what, error.what());
    }
}

// The selection stays visible when the memo loses the focus, so a hit found from the
// dialog shows while the dialog has the focus.
void KeepSelectionVisible(QPlainTextEdit *memo)
{
    QPalette palette = memo->palette();
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    memo->setPalette(palette);
}
} // namespace

TForm3::TForm3(TKelRegistryEnhanced &store, QWidget *parent)
    : QDialog(parent), m_store(store), m_ownPrompt(std::make_unique<MessageBoxPrompt>(this)),
      m_prompt(m_ownPrompt.get()), m_memo(new QPlainTextEdit(this)), m_status(new QLabel(this)),
      m_popup(new QMenu(this)), m_search(new TKelMemoSearch(this))
{
    setWindowTitle(u"Internal Editor"_s);
    setModal(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_memo->setTabChangesFocus(false);
    m_memo->setContextMenuPolicy(Qt::CustomContextMenu);
    KeepSelectionVisible(m_memo);
    auto *statusBar = new QStatusBar(this);
    statusBar->addWidget(m_status, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_memo, 1);
    layout->addWidget(statusBar);
    resize(kDesignedSize);

    CreateActions();
    m_search->SetMemo(m_memo);
    m_search->Engine().SetReplaceKey(0);
    // The search starts downwards, with the whole-word switch and the direction hidden from its
    // dialog.
    m_search->SetOptions(frDown | frHideWholeWord | frHideUpDown);
    connect(m_memo, &QWidget::customContextMenuRequested, this, [this](const QPoint &position) {
        // Enables the actions for the current text and path just before the menu shows; nothing
        // else updates them as the text changes.
        InternalEditorPopupMenuPopup();
        m_popup->exec(m_memo->viewport()->mapToGlobal(position));
    });
    // Runs after resize, so PlacementOf hands GetFormInfo the designed size as the starting
    // placement.
    FormCreate();
}

TForm3::~TForm3()
{
    // A destructor must not throw, so a failure to store the placement is only logged.
    TolerateStoreFailure("Editor placement not stored", [this] { FormDestroy(); });
}

void TForm3::CreateActions()
{
    const auto item = [this](const QString &text, void (TForm3::*handler)()) {
        auto *action = m_popup->addAction(text);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    m_save = m_popup->addAction(u"Save"_s);
    connect(m_save, &QAction::triggered, this, [this] { Save1Click(); });
    m_popup->addSeparator();
    m_find = item(u"Find..."_s, &TForm3::Find1Click);
    m_findSearchString = item(u"Find Search String"_s, &TForm3::FindSearchString1Click);
    m_clear = item(u"Clear"_s, &TForm3::Clear1Click);
    m_copy = item(u"Copy To Clipboard"_s, &TForm3::CopyToClipboard1Click);
    m_popup->addSeparator();
    m_close = item(u"Close"_s, &TForm3::Close1Click);
}

void TForm3::FormCreate()
{
    TFormPlacement placement = PlacementAdapter::PlacementOf(this);
    const QScreen *screen = QGuiApplication::primaryScreen();
    TolerateStoreFailure("Stored editor placement ignored", [&] {
        // The screen's available size goes with the placement, or the designed size when there is
        // no primary screen.
        m_store.GetFormInfo(kPlacementValue, placement, true,
                            screen ? screen->availableSize() : kDesignedSize);
        PlacementAdapter::ApplyPlacement(this, placement);
    });
    // The platform's interface face for the window, its fixed-width face for the text,
    // unless a font was chosen in the options.
    setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    m_memo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    TolerateStoreFailure("Stored editor font ignored", [this] {
        TFontInfo info = FontAdapter::FontOf(m_memo);
        const TFontInfo before = info;
        m_store.GetFont(u"Options\\Font"_s, info);
        // The font is applied only when the store changed one of these fields; otherwise the
        // fixed-width face set above stays.
        if (info.Name != before.Name || info.Size != before.Size || info.Bold != before.Bold ||
            info.Italic != before.Italic || info.Underline != before.Underline ||
            info.Strikeout != before.Strikeout || info.Color != before.Color)
            FontAdapter::ApplyFont(m_memo, info);
    });
}

void TForm3::FormDestroy()
{
    m_store.SetFormInfo(kPlacementValue, PlacementAdapter::PlacementOf(this));
}

void TForm3::SetPrompt(Prompt *prompt)
{
    // nullptr falls back to the owned message boxes, while the search gets the pointer as given,
    // null included.
    m_prompt = prompt ? prompt : m_ownPrompt.get();
    m_search->SetPrompt(prompt);
}

void TForm3::ApplyFontText(const QString &fontText)
{
    TolerateStoreFailure("Editor font not applied", [&] {
        TFontInfo info = FontAdapter::FontOf(m_memo);
        TControlStateText::ApplyFontText(fontText, info);
        FontAdapter::ApplyFont(m_memo, info);
    });
}

QString TForm3::StatusText() const
{
    return m_status->text();
}

void TForm3::ShowError(const QString &text)
{
    m_ownPrompt->SetCaption(QString());
    m_prompt->Ask(text, PromptButton::Ok, PromptIcon::Error);
}

bool TForm3::EditFile(const QString &path, const QString &searchString, bool caseSensitive)
{
    const std::optional<platform::FileStatus> status = platform::StatusOf(path);
    // The size shown is rounded down to whole MB: 25,165,824 bytes shows as 24. A missing file has
    // no status, so it skips this question and opens empty.
    if (status && status->size > kLargeFileBytes &&
        m_prompt->Ask(u"\"%1\" holds %2 MB; opening it may take a while. Open it anyway?"_s.arg(
                          path, QString::number(status->size / (1024 * 1024))),
                      PromptButton::Yes | PromptButton::No) != mrYes)
        return false;
    const Outcome opened = OpenFile(path, searchString, caseSensitive);
    if (!opened) {
        ShowError(opened.ErrorText());
        return false;
    }
    // exec ends through done, which gives mrYes only when the file was saved.
    return exec() == mrYes;
}

Outcome TForm3::OpenFile(const QString &path, const QString &searchString, bool caseSensitive)
{
    // Resets the saved mark for each file, so an earlier save does not count for this one.
    m_savedMark = false;
    m_searchString = searchString;
    m_findSearchString->setEnabled(!searchString.isEmpty());
    Result<EditorFile::EditorText> text = m_file.Open(path);
    if (!text)
        return Outcome::Failure(text.ErrorText());
    LoadText(text.Value());
    m_memo->moveCursor(QTextCursor::Start);
    m_memo->ensureCursorVisible();
    m_path = path;
    m_status->setText(path);
    // Clearing the flag here means a close without edits asks nothing.
    m_memo->document()->setModified(false);
    // Keeps the other search options and takes only the case switch from the main window.
    TFindOptions options = m_search->Options();
    options.setFlag(frMatchCase, caseSensitive);
    m_search->SetOptions(options);
    return Outcome::Success();
}

void TForm3::LoadText(const EditorFile::EditorText &text)
{
    QTextDocument *document = m_memo->document();
    // The loaded text is where undoing stops.
    document->setUndoRedoEnabled(false);
    m_memo->setPlainText(text.text);
    qsizetype index = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next(), ++index)
        block.setUserState(index < text.blockEnds.size() ? text.blockEnds[index]
                                                         : EditorFile::kNewBlock);
    document->setUndoRedoEnabled(true);
}

bool TForm3::Save()
{
    // With no open path there is nothing to write; this counts as success, so done can close.
    if (m_path.isEmpty())
        return true;
    const QTextDocument *document = m_memo->document();
    QStringList blocks;
    QList<int> blockEnds;
    blocks.reserve(document->blockCount());
    blockEnds.reserve(document->blockCount());
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        blocks.append(block.text());
        // A block the user typed keeps Qt's default user state of -1, which equals kNewBlock, so
        // it is saved with the file's default break.
        blockEnds.append(block.userState());
    }
    const Outcome saved = m_file.Save(m_path, blocks, blockEnds);
    if (!saved) {
        ShowError(saved.ErrorText());
        return false;
    }
    // Only a successful write clears the modified flag, so done asks again after a failure.
    m_memo->document()->setModified(false);
    // A save from the menu counts: closing afterwards reports the file as saved.
    m_savedMark = true;
    return true;
}

bool TForm3::Save1Click()
{
    return Save();
}

void TForm3::Find1Click()
{
    m_search->Search(QString());
}

void TForm3::FindSearchString1Click()
{
    m_search->Search(m_searchString);
}

void TForm3::Clear1Click()
{
    QTextCursor cursor(m_memo->document());
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    // With a file open, closing then asks whether to save the empty text.
    m_memo->document()->setModified(!m_path.isEmpty());
}

void TForm3::CopyToClipboard1Click()
{
    // The caret and selection are saved before selectAll and restored after the copy, so the
    // user's position does not move.
    const QTextCursor selection = m_memo->textCursor();
    m_memo->selectAll();
    m_memo->copy();
    m_memo->setTextCursor(selection);
}

void TForm3::Close1Click()
{
    close();
}

void TForm3::InternalEditorPopupMenuPopup()
{
    const bool hasText = !m_memo->document()->isEmpty();
    m_find->setEnabled(hasText);
    m_clear->setEnabled(hasText);
    m_copy->setEnabled(hasText);
    m_save->setEnabled(!m_path.isEmpty());
}

void TForm3::done(int)
{
    const int answer =
        m_memo->document()->isModified()
            ? m_prompt->Ask(u"Do you want to save the file?"_s,
                            PromptButton::Yes | PromptButton::No | PromptButton::Cancel)
            : mrNo;
    // Cancel matches neither branch, so the dialog stays open.
    if (answer == mrYes) {
        // A failed save keeps the window open with the text.
        if (Save())
            QDialog::done(mrYes);
    } else if (answer == mrNo) {
        // No still closes with mrYes when the menu's Save wrote the file earlier in this session.
        QDialog::done(m_savedMark ? mrYes : mrNo);
    }
}

} // namespace quarrix
