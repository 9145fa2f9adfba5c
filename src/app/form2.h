#pragma once

#include "settings/optionsrecord.h"

#include <QDialog>
#include <QFont>
#include <functional>
#include <optional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace quarrix {

/// The modal Options dialog: four tabs (Preferences, Advanced, Editor, Update) with a
/// control for every option, OK and Cancel, a Default button per tab, the "IE" button
/// that takes the system's proxy settings, and the editor and font choosers. Its
/// controls show an options record; OK reads them back.
class TForm2 : public QDialog
{
    Q_OBJECT

public:
    explicit TForm2(QWidget *parent = nullptr);

    /// Sets every control from the record (the check-box handlers run as on a click).
    void ShowOptions(const TOptionsRecord &options);
    /// Reads every control into the record; the main window's switches stay as they are.
    void ReadOptions(TOptionsRecord &options) const;
    /// Looks up the system proxy for "http": use-proxy flag, host and port. By default
    /// the environment and the desktop's settings.
    void SetProxyLookup(std::function<bool(bool &useProxy, QString &host, int &port)> lookup);
    /// Chooses the editor's font, starting from the given one; nothing when the user
    /// cancels. By default the platform's font dialog.
    void SetFontChooser(std::function<std::optional<QFont>(const QFont &start)> chooser);

    QTabWidget *PageControl1() const { return m_pages; }
    QCheckBox *CheckBox(const QString &optionName) const;
    QSpinBox *RecentlyUsedFileListEdit() const { return m_recentlyUsed; }
    QSpinBox *MaxSearchDepthEdit() const { return m_maxDepth; }
    QLineEdit *EditorPathButtonedEdit() const { return m_editorPath; }
    QLineEdit *ProxyAddressEdit() const { return m_proxyAddress; }
    QLineEdit *ProxyPortEdit() const { return m_proxyPort; }
    QPushButton *PreferencesDefaultButton() const { return m_preferencesDefault; }
    QPushButton *AdvancedDefaultButton() const { return m_advancedDefault; }
    QPushButton *UpdateDefaultButton() const { return m_updateDefault; }
    QPushButton *UpdateIEButton() const { return m_updateIE; }

    void PreferencesDefaultButtonClick();
    void AdvancedDefaultButtonClick();
    void UpdateDefaultButtonClick();
    void UpdateIEButtonClick();
    void LimitSearchDepthCheckBoxClick();
    void UseProxyServerCheckBoxClick();
    void EditorPathButtonedEditRightButtonClick();
    void EditorFontButtonClick();

private:
    void CreateEditorPage();
    QWidget *NewPage(const QString &title);
    QCheckBox *AddCheckBox(QWidget *page, const QString &optionName, const QString &caption);
    void AddDefaultButtons(QWidget *page, const QList<QPushButton *> &buttons);
    std::optional<QFont> FontFromDialog(const QFont &start);

    QTabWidget *m_pages;
    std::vector<std::pair<QString, QCheckBox *>> m_checkBoxes;
    QSpinBox *m_recentlyUsed = nullptr;
    QSpinBox *m_maxDepth = nullptr;
    QLineEdit *m_editorPath = nullptr;
    QLineEdit *m_proxyAddress = nullptr;
    QLineEdit *m_proxyPort = nullptr;
    QPushButton *m_preferencesDefault = nullptr;
    QPushButton *m_advancedDefault = nullptr;
    QPushButton *m_updateDefault = nullptr;
    QPushButton *m_updateIE = nullptr;
    QString m_font;
    std::function<bool(bool &, QString &, int &)> m_proxyLookup;
    std::function<std::optional<QFont>(const QFont &)> m_fontChooser;
};

} // namespace quarrix
