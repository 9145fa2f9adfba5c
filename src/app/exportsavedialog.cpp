/*
 * Sets up and runs the save dialog for the CSV export, returning the chosen path or an empty text.
 */
#include "app/exportsavedialog.h"

#include <QFileDialog>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

void ExportSaveDialog::Configure(QFileDialog &dialog, const QString &initialFolder)
{
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({u"CSV files (*.csv)"_s, u"All files (*.*)"_s});
    dialog.setDefaultSuffix(u"csv"_s);
    // Passing false keeps the question before an existing file is overwritten switched on.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    dialog.setSizeGripEnabled(true);
    dialog.setDirectory(initialFolder);
    dialog.selectFile(QString());
}

QString ExportSaveDialog::Run(QWidget *parent, const QString &initialFolder)
{
    QFileDialog dialog(parent);
    Configure(dialog, initialFolder);
    // A rejected dialog and an empty selection both give an empty text.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

} // namespace quarrix
