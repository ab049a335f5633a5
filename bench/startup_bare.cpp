// The yardstick of the start-up benchmark: a bare Qt Widgets dialog (a label,
// a password box, two buttons), timed to its first painted window.
#include "FirstPaint.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Password:")));
    auto* box = new QLineEdit;
    box->setEchoMode(QLineEdit::Password);
    layout->addWidget(box);
    layout->addWidget(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel));
    dialog.installEventFilter(new FirstPaint(&dialog));
    dialog.show();
    return application.exec();
}
