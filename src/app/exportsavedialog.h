#pragma once

#include <QString>

class QFileDialog;
class QWidget;

namespace quarrix {

/// The save dialog of the result list's Export command: CSV files or all files, "csv"
/// added to a name typed without extension, a question before an existing file is
/// replaced, starting in the search folder with an empty name.
class ExportSaveDialog
{
public:
    /// Sets the dialog up for one showing.
    static void Configure(QFileDialog &dialog, const QString &initialFolder);
    /// Shows the dialog; the chosen file name, or an empty text when cancelled.
    static QString Run(QWidget *parent, const QString &initialFolder);
};

} // namespace quarrix
