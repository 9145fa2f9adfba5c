/*
 * Builds the modal options dialog as four tab pages of check boxes, spin boxes and line edits, and
 * moves values between those controls and a TOptionsRecord. Each check box is stored with an
 * option name, and ShowOptions and ReadOptions reach the record's bool fields through the option
 * table's member pointers, so every name given to AddCheckBox must have a table entry. The Default
 * buttons on each tab reset only some of that tab's controls. The proxy lookup and the font
 * chooser are replaceable functions; without a replacement they fall back to a system proxy lookup
 * and the platform font dialog. The depth spin box and the proxy fields are enabled or disabled to
 * follow their check boxes whenever those change or the options are shown.
 */
#include "app/form2.h"

#include "settings/controlstatetext.h"
#include "settings/econverterror.h"
#include "settings/kelinternetunit.h"
#include "settings/widgets/fontadapter.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

namespace {
// Finds the option's table entry and returns its pointer-to-bool member, or null for a name the
// table lacks; std::get throws std::bad_variant_access when the entry holds a member of another
// type.
bool TOptionsRecord::*BooleanMember(const QString &optionName)
{
    const OptionDescriptor *option = OptionsTable::Find(optionName);
    return option ? std::get<bool TOptionsRecord::*>(option->member) : nullptr;
}

// The range starts at zero, and QSpinBox::setValue clamps to it: with a maximum of 100, a stored
// 150 is shown and read back as 100.
QSpinBox *NewCount(QWidget *parent, int maximum)
{
    auto *count = new QSpinBox(parent);
    count->setRange(0, maximum);
    return count;
}

// Captions in one column and their fields in the next, so fields added together line up.
void AddLabelled(QWidget *page, std::initializer_list<std::pair<QString, QWidget *>> rows)
{
    // The buddy lets the caption's shortcut focus its field, and the stretch on column 1 gives the
    // fields all spare width; the page's layout must be a QVBoxLayout, which NewPage provides, or
    // the cast yields null.
    auto *grid = new QGridLayout;
    int row = 0;
    for (const auto &[caption, field] : rows) {
        auto *label = new QLabel(caption, page);
        label->setBuddy(field);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
        ++row;
    }
    grid->setColumnStretch(1, 1);
    qobject_cast<QVBoxLayout *>(page->layout())->addLayout(grid);
}

// The designed client area; the dialog grows past it only where the platform's font
// needs more room.
constexpr QSize kDesignedClientSize(381, 316);
} // namespace

// Every page is built before the size is fixed, so minimumSizeHint covers all their contents, and
// the defaults are shown last, once all controls and connections exist.
TForm2::TForm2(QWidget *parent) : QDialog(parent), m_pages(new QTabWidget(this))
{
    setWindowTitle(u"Options"_s);
    setModal(true);
    // The default lookup asks for the "http" proxy; SetProxyLookup can replace it.
    m_proxyLookup = [](bool &useProxy, QString &host, int &port) {
        return GetSystemProxy(u"http"_s, useProxy, host, port);
    };

    QWidget *preferences = NewPage(u"Preferences"_s);
    AddCheckBox(preferences, u"SortSearchResults"_s, u"Sort search results"_s);
    AddCheckBox(preferences, u"HandleDoubleClicksAsPropertiesDisplay"_s,
                u"Handle double-clicks as properties display"_s);
    AddCheckBox(preferences, u"BackupBeforeOverwritingFiles"_s,
                u"Backup before overwriting files"_s);
    AddCheckBox(preferences, u"PromptBeforeOverwritingFiles"_s,
                u"Prompt before overwriting files"_s);
    AddCheckBox(preferences, u"PromptBeforeDeletingFiles"_s, u"Prompt before deleting files"_s);
    AddCheckBox(preferences, u"UseRecycleBinWhenDeletingFiles"_s,
                u"Use recycle bin when deleting files"_s);
    AddCheckBox(preferences, u"RememberSearchParameters"_s, u"Remember search parameters"_s);
    AddCheckBox(preferences, u"RememberColumnsSize"_s, u"Remember columns size"_s);
    m_recentlyUsed = NewCount(preferences, 100);
    AddLabelled(preferences, {{u"Recently used file list :"_s, m_recentlyUsed}});
    m_preferencesDefault = new QPushButton(u"Default"_s, preferences);
    AddDefaultButtons(preferences, {m_preferencesDefault});

    QWidget *advanced = NewPage(u"Advanced"_s);
    // The box is kept so its toggled signal can gate the depth spin box below.
    QCheckBox *limitDepth = AddCheckBox(advanced, u"LimitSearchDepth"_s, u"Limit search depth"_s);
    m_maxDepth = NewCount(advanced, 128);
    AddLabelled(advanced, {{u"Max search depth :"_s, m_maxDepth}});
    AddCheckBox(advanced, u"SkipHiddenAndSystemFiles"_s,
                u"Skip hidden and system files/directories"_s);
    AddCheckBox(advanced, u"SkipBackupFiles"_s, u"Skip backup files"_s);
    AddCheckBox(advanced, u"SkipBinaryFilesWhenSearchingString"_s,
                u"Skip binary files when searching string"_s);
    AddCheckBox(advanced, u"DisplayFileDetails"_s, u"Display file details"_s);
    AddCheckBox(advanced, u"DisplayFileHash"_s, u"Display file hash"_s);
    m_advancedDefault = new QPushButton(u"Default"_s, advanced);
    AddDefaultButtons(advanced, {m_advancedDefault});

    CreateEditorPage();

    QWidget *update = NewPage(u"Update"_s);
    QCheckBox *useProxy = AddCheckBox(update, u"UseProxyServer"_s, u"Use proxy server"_s);
    m_proxyAddress = new QLineEdit(update);
    m_proxyPort = new QLineEdit(update);
    // The pattern allows digits only, and also the empty text, with no range check: "" and "99999"
    // are both accepted.
    m_proxyPort->setValidator(
        new QRegularExpressionValidator(QRegularExpression(u"[0-9]*"_s), m_proxyPort));
    AddLabelled(update, {{u"Proxy address :"_s, m_proxyAddress}, {u"Proxy port :"_s, m_proxyPort}});
    m_updateIE = new QPushButton(u"IE"_s, update);
    m_updateIE->setToolTip(u"Use the system proxy settings"_s);
    m_updateDefault = new QPushButton(u"Default"_s, update);
    AddDefaultButtons(update, {m_updateIE, m_updateDefault});

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addWidget(buttons);
    // A fixed dialog border: the user cannot resize it.
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    // expandedTo keeps the larger value of each dimension, e.g. a hint of 400x300 gives a fixed
    // size of 400x316.
    setFixedSize(kDesignedClientSize.expandedTo(minimumSizeHint()));

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_preferencesDefault, &QPushButton::clicked, this,
            &TForm2::PreferencesDefaultButtonClick);
    connect(m_advancedDefault, &QPushButton::clicked, this, &TForm2::AdvancedDefaultButtonClick);
    connect(m_updateDefault, &QPushButton::clicked, this, &TForm2::UpdateDefaultButtonClick);
    connect(m_updateIE, &QPushButton::clicked, this, &TForm2::UpdateIEButtonClick);
    connect(limitDepth, &QCheckBox::toggled, this, &TForm2::LimitSearchDepthCheckBoxClick);
    connect(useProxy, &QCheckBox::toggled, this, &TForm2::UseProxyServerCheckBoxClick);
    // Shows a default-constructed record so that every control starts from the record's own
    // defaults and the gated fields start in step with their check boxes.
    ShowOptions(TOptionsRecord());
}

// The browse action sits at the line edit's trailing edge and opens the file dialog.
void TForm2::CreateEditorPage()
{
    QWidget *editor = NewPage(u"Editor"_s);
    m_editorPath = new QLineEdit(editor);
    QAction *browse = m_editorPath->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon),
                                              QLineEdit::TrailingPosition);
    AddLabelled(editor, {{u"Editor path :"_s, m_editorPath}});
    AddCheckBox(editor, u"UseInternalEditor"_s, u"Use internal editor"_s);
    auto *fontButton = new QPushButton(u"Font..."_s, editor);
    AddDefaultButtons(editor, {fontButton});
    connect(browse, &QAction::triggered, this, &TForm2::EditorPathButtonedEditRightButtonClick);
    connect(fontButton, &QPushButton::clicked, this, &TForm2::EditorFontButtonClick);
}

// Each page gets a QVBoxLayout, which AddCheckBox, AddLabelled and AddDefaultButtons all add to.
QWidget *TForm2::NewPage(const QString &title)
{
    auto *page = new QWidget(m_pages);
    new QVBoxLayout(page);
    m_pages->addTab(page, title);
    return page;
}

// The pairs are kept in creation order, and ShowOptions and ReadOptions walk them; the name must
// be an options-table entry holding a bool member.
QCheckBox *TForm2::AddCheckBox(QWidget *page, const QString &optionName, const QString &caption)
{
    auto *box = new QCheckBox(caption, page);
    page->layout()->addWidget(box);
    m_checkBoxes.emplace_back(optionName, box);
    return box;
}

// The stretch before the row pushes the buttons to the page's bottom and the stretch inside it
// right-aligns them, so this is called last for each page.
void TForm2::AddDefaultButtons(QWidget *page, const QList<QPushButton *> &buttons)
{
    auto *layout = qobject_cast<QVBoxLayout *>(page->layout());
    layout->addStretch(1);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    for (QPushButton *button : buttons)
        row->addWidget(button);
    layout->addLayout(row);
}

// A linear search over the registered pairs; it returns null for a name never given to
// AddCheckBox.
QCheckBox *TForm2::CheckBox(const QString &optionName) const
{
    for (const auto &[name, box] : m_checkBoxes) {
        if (name == optionName)
            return box;
    }
    return nullptr;
}

void TForm2::SetProxyLookup(std::function<bool(bool &, QString &, int &)> lookup)
{
    m_proxyLookup = std::move(lookup);
}

// Check boxes get their values through the option table by name; other controls are set field by
// field.
void TForm2::ShowOptions(const TOptionsRecord &options)
{
    for (const auto &[name, box] : m_checkBoxes)
        box->setChecked(options.*BooleanMember(name));
    // The spin boxes clamp out-of-range record values to their ranges (0 to 100 here, 0 to 128 for
    // depth).
    m_recentlyUsed->setValue(options.RecentlyUsedFileList);
    m_maxDepth->setValue(options.MaxSearchDepth);
    m_editorPath->setText(options.EditorPath);
    m_font = options.Font;
    m_proxyAddress->setText(options.ProxyAddress);
    m_proxyPort->setText(options.ProxyPort);
    // setChecked emits toggled only when the state changes, so both handlers are run here to set
    // the gated fields when a box already had the shown value.
    LimitSearchDepthCheckBoxClick();
    UseProxyServerCheckBoxClick();
}

// Writes only the fields the dialog shows; any other member of the record keeps its value.
void TForm2::ReadOptions(TOptionsRecord &options) const
{
    for (const auto &[name, box] : m_checkBoxes)
        options.*BooleanMember(name) = box->isChecked();
    options.RecentlyUsedFileList = m_recentlyUsed->value();
    options.MaxSearchDepth = m_maxDepth->value();
    options.EditorPath = m_editorPath->text();
    options.Font = m_font;
    options.ProxyAddress = m_proxyAddress->text();
    options.ProxyPort = m_proxyPort->text();
}

// Resets only the recently-used count; the tab's check boxes keep their state.
void TForm2::PreferencesDefaultButtonClick()
{
    m_recentlyUsed->setValue(TOptionsRecord().RecentlyUsedFileList);
}

void TForm2::AdvancedDefaultButtonClick()
{
    m_maxDepth->setValue(TOptionsRecord().MaxSearchDepth);
}

// Unchecks the proxy box, clears the address and puts "80" in the port; the handler is called
// whether or not the check box changed.
void TForm2::UpdateDefaultButtonClick()
{
    CheckBox(u"UseProxyServer"_s)->setChecked(false);
    m_proxyAddress->clear();
    m_proxyPort->setText(u"80"_s);
    UseProxyServerCheckBoxClick();
}

// If no lookup is set or it fails, the results are reset to no proxy, an empty host and port 80,
// so partial values from a failed lookup are never shown.
void TForm2::UpdateIEButtonClick()
{
    bool useProxy = false;
    QString host;
    int port = 80;
    if (!m_proxyLookup || !m_proxyLookup(useProxy, host, port)) {
        useProxy = false;
        host.clear();
        port = 80;
    }
    CheckBox(u"UseProxyServer"_s)->setChecked(useProxy);
    m_proxyAddress->setText(host);
    m_proxyPort->setText(QString::number(port));
    UseProxyServerCheckBoxClick();
}

void TForm2::LimitSearchDepthCheckBoxClick()
{
    m_maxDepth->setEnabled(CheckBox(u"LimitSearchDepth"_s)->isChecked());
}

void TForm2::UseProxyServerCheckBoxClick()
{
    const bool enabled = CheckBox(u"UseProxyServer"_s)->isChecked();
    m_proxyAddress->setEnabled(enabled);
    m_proxyPort->setEnabled(enabled);
}

// An empty field starts the file dialog in /usr/bin/; otherwise in the current text made absolute,
// so a relative name resolves against the working directory. A cancelled dialog returns an empty
// name and the field stays as it was.
void TForm2::EditorPathButtonedEditRightButtonClick()
{
    const QFileInfo current(m_editorPath->text());
    const QString start =
        m_editorPath->text().isEmpty() ? u"/usr/bin/"_s : current.absoluteFilePath();
    const QString chosen =
        QFileDialog::getOpenFileName(this, u"Editor path"_s, start, u"All files (*)"_s);
    if (!chosen.isEmpty())
        m_editorPath->setText(chosen);
}

void TForm2::SetFontChooser(std::function<std::optional<QFont>(const QFont &)> chooser)
{
    m_fontChooser = std::move(chooser);
}

// QFontDialog::getFont sets ok to false on cancel, which becomes nullopt.
std::optional<QFont> TForm2::FontFromDialog(const QFont &start)
{
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, start, this);
    return ok ? std::optional<QFont>(chosen) : std::nullopt;
}

// The editor font is stored as text: it is parsed over the designed font, turned into a QFont for
// the chooser, and an accepted choice is encoded back; the colour comes from the parsed text,
// since a QFont holds none.
void TForm2::EditorFontButtonClick()
{
    const TFontInfo designed{u"Courier New"_s, 11};
    TFontInfo info = designed;
    try {
        // Empty text skips parsing and the designed font is used.
        if (!m_font.isEmpty())
            TControlStateText::ApplyFontText(m_font, info);
    } catch (const EConvertError &) {
        // A malformed stored font text: the dialog starts from the designed font.
        info = designed;
    }
    QFont start;
    FontAdapter::ApplyToFont(info, start);
    const std::optional<QFont> chosen =
        m_fontChooser ? m_fontChooser(start) : FontFromDialog(start);
    // A cancelled chooser leaves the stored font text unchanged.
    if (chosen)
        m_font = TControlStateText::FontText(FontAdapter::FontInfo(*chosen, info.Color));
}

} // namespace quarrix
