/*
 * Builds a read-only form of a file's properties. Rows turns a FileProperties into caption and
 * text pairs, and the constructor shows each pair as a selectable plain-text label. ShowFor reads
 * the file and opens a window that deletes itself. ValueOf finds a shown value by its caption.
 * Captions are fixed English strings, and ValueOf matches them exactly, trailing colon included.
 */
#include "shell/widgets/filepropertiesdialog.h"

#include "core/kelcommonunit.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

namespace {

QList<std::pair<QString, QString>> Rows(const FileProperties &properties)
{
    // Times and the byte count both follow the system locale's formats.
    const QLocale locale = QLocale::system();
    const auto time = [&locale](const QDateTime &value) {
        return locale.toString(value, QLocale::ShortFormat);
    };
    QList<std::pair<QString, QString>> rows = {
        {u"Name:"_s, properties.name},
        {u"Folder:"_s, properties.folder},
        {u"Size:"_s,
         properties.sizeText + u" ("_s + GroupedNumber(properties.size, locale) + u" bytes)"_s},
        {u"Type:"_s, properties.mimeDescription + u" ("_s + properties.mimeType + u")"_s},
    };
    // The link target row appears only when linkTarget is non-empty, and then sits between Type
    // and the times.
    if (!properties.linkTarget.isEmpty())
        rows.append({u"Link target:"_s, properties.linkTarget});
    rows.append({
        {u"Modified:"_s, time(properties.modified)},
        {u"Accessed:"_s, time(properties.accessed)},
        {u"Changed:"_s, time(properties.changed)},
        {u"Permissions:"_s,
         properties.permissionsText + u" ("_s + properties.permissionsOctal + u")"_s},
        {u"Owner:"_s, properties.owner},
        {u"Group:"_s, properties.group},
    });
    return rows;
}

} // namespace

FilePropertiesDialog::FilePropertiesDialog(const FileProperties &properties, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"FilePropertiesDialog"_s);
    setWindowTitle(properties.name + u" Properties"_s);
    auto *form = new QFormLayout;
    for (const auto &[caption, value] : Rows(properties)) {
        auto *field = new QLabel(value, this);
        // Plain text, so a name holding markup characters is shown literally instead of being
        // rendered as rich text.
        field->setTextFormat(Qt::PlainText);
        field->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // addRow with a string caption creates the caption label itself; ValueOf relies on that
        // label being a QLabel.
        form->addRow(caption, field);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button emits rejected, so closing ends the dialog with the rejected result.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void FilePropertiesDialog::ShowFor(const QString &path, QWidget *parent)
{
    const Result<FileProperties> properties = FileProperties::Read(path);
    // An unreadable file opens no window and reports nothing.
    if (!properties)
        return;
    auto *dialog = new FilePropertiesDialog(properties.Value(), parent);
    // The dialog is modeless and is deleted when closed, so ShowFor keeps no pointer to it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

QString FilePropertiesDialog::ValueOf(const QString &caption) const
{
    const auto *form = findChild<QFormLayout *>();
    // Scans the rows in order and returns the field of the first row whose caption text matches;
    // the null check on form covers a dialog with no form layout.
    for (int row = 0; form && row < form->rowCount(); ++row) {
        const auto *label =
            qobject_cast<QLabel *>(form->itemAt(row, QFormLayout::LabelRole)->widget());
        if (label && label->text() == caption)
            return qobject_cast<QLabel *>(form->itemAt(row, QFormLayout::FieldRole)->widget())
                ->text();
    }
    return {};
}

} // namespace quarrix
