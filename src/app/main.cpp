#include "app/form1.h"

#include <QApplication>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Quarrix"_s);
    QApplication::setApplicationVersion(QStringLiteral(QUARRIX_VERSION_TEXT));
    quarrix::TForm1 form1;
    form1.show();
    return app.exec();
}
