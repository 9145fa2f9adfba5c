#pragma once

#include <QLocale>
#include <QString>
#include <QStringView>

namespace quarrix {

/// The order of the result list's Size column by the sizes its texts stand for: the
/// value comparison reads "1,269 KB" as text and puts it before "107 KB". Made for the
/// list's custom-sort hook, which hands over the cell texts only.
class SizeColumnOrder
{
public:
    /// Reads the texts with the locale's thousands separator, as the rows were made.
    explicit SizeColumnOrder(const QLocale &locale = QLocale::system());

    /// The list's custom-sort hook without its sender: orders two texts of the Size
    /// column (`res` negative, 0 or positive, `handled` set); leaves `handled` false for
    /// another column or a text that is no size, which the value comparison then orders.
    void CustomSort(int column, QStringView a, QStringView b, int &res, bool &handled) const;

private:
    QString m_separator;
};

} // namespace quarrix
