#pragma once

#include "about/versioninforeader.h"

#include <QHash>
#include <memory>

namespace quarrix::test {

/// Version information with the values a test chooses.
class FakeVersionInfo : public VersionInfoReader
{
public:
    explicit FakeVersionInfo(QHash<QString, QString> values) : m_values(std::move(values)) {}
    static std::unique_ptr<VersionInfoReader> WithVersion(const QString &fileVersion)
    {
        return std::make_unique<FakeVersionInfo>(QHash<QString, QString>{
            {QStringLiteral("FileVersion"), fileVersion},
            {QStringLiteral("FileDescription"), QStringLiteral("Sample Tool")},
            {QStringLiteral("LegalCopyright"), QStringLiteral("Copyright (C) 2026")},
            {QStringLiteral("CompanyName"), QStringLiteral("Norvane")},
        });
    }
    // The view is copied into a QString because the hash is keyed by QString.
    QString Value(QStringView name) const override { return m_values.value(name.toString()); }

private:
    QHash<QString, QString> m_values;
};

} // namespace quarrix::test
