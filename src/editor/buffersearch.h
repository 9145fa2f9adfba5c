#pragma once

#include "editor/findoptions.h"

#include <QString>
#include <QStringView>

namespace quarrix {

class SearchTarget;

/// Find, find-again and replace over the text of one edit control, on text and
/// positions alone, so it runs and is tested without widgets.
///
/// A search starts with Start (a find or a replace, with the text to look for or with
/// the dialog to be shown), then runs its steps from the dialog's buttons or at once;
/// FindAgain repeats the last step from the current selection. A search that goes on
/// starts after the selection (downwards) or before it (upwards); a new search text
/// starts at the start or the end of the text, wherever the caret is. Letters compare
/// without regard to case only in the A-Z sense.
class BufferSearch
{
public:
    /// What a shortcut typed into the control asks for.
    enum class KeyAction
    {
        None,
        Search,
        Replace,
        FindAgain
    };

    /// The current dialog's texts and options; the dialog's controls show and edit them.
    struct DialogState
    {
        QString findText;
        QString replaceText;
        TFindOptions options;
    };

    explicit BufferSearch(SearchTarget &target) : m_target(target) {}

    const QString &SearchString() const { return FSearchString; }
    qsizetype CurrentPos() const { return FCurrentPos; }
    qsizetype OldPos() const { return FOldPos; }
    TFindMode Mode() const { return FMode; }
    int NumReplace() const { return FNumReplace; }
    TFindOptions Options() const { return FOptions; }
    void SetOptions(TFindOptions value) { FOptions = value; }
    bool HideAfterSearch() const { return FCloseAfter; }
    void SetHideAfterSearch(bool value) { FCloseAfter = value; }
    bool ShowReplaceCount() const { return FShowReplaceCount; }
    void SetShowReplaceCount(bool value) { FShowReplaceCount = value; }
    bool PromptReplace() const { return FPromptReplace; }
    void SetPromptReplace(bool value) { FPromptReplace = value; }
    /// Shortcuts as 16-bit values (see KeyShortCut); 0 is none.
    quint16 SearchKey() const { return FFindSeq; }
    void SetSearchKey(quint16 value) { FFindSeq = value; }
    quint16 SearchAgainKey() const { return FNextSeq; }
    void SetSearchAgainKey(quint16 value) { FNextSeq = value; }
    quint16 ReplaceKey() const { return FReplaceSeq; }
    void SetReplaceKey(quint16 value) { FReplaceSeq = value; }

    bool IncludeReplace() const { return FIncludeReplace; }
    DialogState &Dialog() { return m_dialog; }
    const DialogState &Dialog() const { return m_dialog; }

    /// The action of a typed shortcut. The search and replace keys need a text to search,
    /// the find-again key a last search; any other key is the control's.
    KeyAction ActionForKey(quint16 shortCut, bool textEmpty) const;

    /// Starts a find or a replace with a new dialog. With a text, its step runs at once
    /// and false is returned; without one the dialog holds the selected text and true
    /// says that it is to be shown.
    bool Start(bool replace, const QString &vsSearch);
    /// The dialog's Find Next, a find with a text, find-again after a find.
    void FindStep();
    /// The dialog's Replace and Replace All, a replace with a text, find-again after a
    /// replace. Replace All goes on until nothing more is found.
    void ReplaceStep();
    /// Repeats the last step; nothing when the text is empty or no search has a position.
    void FindAgain();
    /// The dialog was closed: its options become the search's options.
    void DialogClosed() { FOptions = m_dialog.options; }

    /// The first (downwards) or last (upwards) occurrence of `needle` lying within
    /// [from, to) of `text`, or -1. Without `matchCase` only A-Z and a-z match each
    /// other; with `wholeWord` an occurrence counts only between characters of the text
    /// that are no word characters (digits, ASCII letters, '_').
    static qsizetype FindOccurrence(QStringView text, QStringView needle, qsizetype from,
                                    qsizetype to, bool down, bool matchCase, bool wholeWord);

private:
    void Prepare();
    void CloseDialog();
    void ReportNothingFound(const QString &caption);
    bool ReplaceCurrentHit();

    SearchTarget &m_target;
    DialogState m_dialog;
    QString FSearchString;
    qsizetype FCurrentPos = -1;
    qsizetype FOldPos = -1;
    TFindOptions FOptions = frDown;
    bool FCloseAfter = true;
    quint16 FFindSeq = 0x4046;
    quint16 FNextSeq = 0x0072;
    quint16 FReplaceSeq = 0x4052;
    bool FIncludeReplace = false;
    TFindMode FMode = fmFind;
    int FNumReplace = 0;
    bool FShowReplaceCount = false;
    bool FPromptReplace = false;
    bool FReplaceAll = false;
};

} // namespace quarrix
